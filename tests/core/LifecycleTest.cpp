// Destruction at the end of the frame, weak references, and the hooks the
// frame loop calls.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/world/World.h"
#include "support/TestBehaviours.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using testing_support::Recorder;

// Drives a world frame by frame and checks when objects and behaviours start, run and go.
// Destroying only marks an object: it stays a child and can be found until the end of the step,
// when it is freed and references to it read as null. destroyDetached takes it out of its parent
// at once but frees it at that same point. Recorders write their object's name and the hook into a
// shared journal, so the order across objects can be read from one list.
constexpr double kFrame = 1.0 / 60.0;

TEST(Lifecycle, ScanByIndexWhileDestroyingVisitsEveryChild) {
    engine::World world;
    auto& parent = world.createObject("Groups");
    for (const char* name : {"Lane1", "Lane10", "Lane2", "Lane11"}) world.createObject(name, &parent);
    std::vector<std::string> visited;
    // The index is right only because destroy leaves the children in place. If Lane1 were removed
    // at once, Lane10 would slide to index 0 and the next pass, at index 1, would skip it for
    // Lane2.
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        SceneObject* child = parent.child(i);
        visited.push_back(child->name());
        // A substring match: Lane1, Lane10 and Lane11 are marked, which leaves Lane2 as the one
        // survivor.
        if (child->name().find("Lane1") != std::string::npos) world.destroy(child);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Lane1", "Lane10", "Lane2", "Lane11"}));
    // Still there, and still found by name, until the end of the frame.
    EXPECT_EQ(parent.childCount(), 4u);
    EXPECT_NE(parent.find("Lane10"), nullptr);
    EXPECT_TRUE(parent.find("Lane10")->destroyPending());
    world.step(kFrame);
    ASSERT_EQ(parent.childCount(), 1u);
    EXPECT_EQ(parent.child(0)->name(), "Lane2");
}

TEST(Lifecycle, ReferenceTurnsNullAtTheEndOfTheFrame) {
    engine::World world;
    auto& parent = world.createObject("Parent");
    auto& child = world.createObject("Child", &parent);
    const ObjectRef parentRef = parent.ref();
    const ObjectRef childRef = child.ref();
    world.destroy(parentRef);
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(childRef->destroyPending());  // through its parent
    world.step(kFrame);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(childRef.get(), nullptr);
    // A reference whose object is gone equals one that was never set, so the two cases need no
    // separate handling.
    EXPECT_EQ(childRef, ObjectRef());
    EXPECT_EQ(world.objectCount(), 0u);
    // Destroying again, or through a reference that is none, is no error.
    world.destroy(parentRef);
    world.destroy(ObjectRef());
    world.step(kFrame);
}

TEST(Lifecycle, DestroyDetachedLeavesTheParentAtOnce) {
    engine::World world;
    auto& slot = world.createObject("Slot");
    slot.setLocalPosition({3, 4, 0});
    auto& head = world.createObject("LoadImage2", &slot);
    head.setLocalPosition({1, 0, 0});
    const ObjectRef headRef = head.ref();
    world.destroyDetached(headRef);
    EXPECT_EQ(slot.childCount(), 0u);
    EXPECT_EQ(slot.find("LoadImage2"), nullptr);
    EXPECT_EQ(world.find("LoadImage2"), nullptr);
    // Alive until the end of the frame, where it was.
    ASSERT_TRUE(headRef);
    // 3 from the slot plus 1 of its own: leaving the parent keeps the world position, where
    // keeping the local one would give 1.
    EXPECT_FLOAT_EQ(headRef->position().x, 4.0f);
    world.step(kFrame);
    EXPECT_FALSE(headRef);
}

TEST(Lifecycle, ReferencesToAWorldThatIsGoneReadAsNone) {
    // Declared outside the block so that it outlives the world; testing it afterwards must not
    // depend on the world still being there.
    ObjectRef ref;
    {
        engine::World world;
        ref = world.createObject("Short-lived").ref();
        EXPECT_TRUE(ref);
    }
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, HooksRunInFrameOrder) {
    engine::World world;
    std::vector<std::string> journal;
    auto& a = world.createObject("A");
    a.addComponent<Recorder>().journal = &journal;
    auto& b = world.createObject("B");
    b.addComponent<Recorder>().journal = &journal;
    world.step(kFrame);
    world.step(kFrame);
    // Both starts come before the first update of either object, and the second frame does not
    // repeat them.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A.start", "B.start", "A.update", "B.update", "A.update", "B.update"}));
}

TEST(Lifecycle, HiddenBehavioursWaitForTheirFirstShownFrame) {
    engine::World world;
    std::vector<std::string> journal;
    auto& panel = world.createObject("Panel");
    // Hidden before the first step, so start is held back along with update.
    panel.setActive(false);
    auto& recorder = panel.addComponent<Recorder>();
    recorder.journal = &journal;
    world.step(kFrame);
    EXPECT_TRUE(journal.empty());
    panel.setActive(true);
    world.step(kFrame);
    panel.setActive(false);
    world.step(kFrame);
    // Start and update come from the one shown frame; hiding the panel again adds the disable and
    // no further update.
    EXPECT_EQ(journal, (std::vector<std::string>{"Panel.start", "Panel.update", "Panel.disable"}));
}

TEST(Lifecycle, BehavioursMadeDuringUpdateStartNextFrame) {
    engine::World world;
    std::vector<std::string> journal;
    auto& spawner = world.createObject("Spawner");
    auto& recorder = spawner.addComponent<Recorder>();
    recorder.journal = &journal;
    bool spawned = false;
    recorder.onUpdateDo = [&] {
        // Without this guard the second frame would make another object and its entries would blur
        // the expected order.
        if (spawned) return;
        spawned = true;
        auto& made = world.createObject("Made");
        made.addComponent<Recorder>().journal = &journal;
    };
    world.step(kFrame);
    world.step(kFrame);
    // Made misses the frame it was created in; in the next one its start runs ahead of the
    // updates, and its own update follows Spawner's.
    EXPECT_EQ(journal, (std::vector<std::string>{"Spawner.start", "Spawner.update", "Made.start", "Spawner.update",
                                                 "Made.update"}));
}

TEST(Lifecycle, DestroyRunsDisabledHooksOnceForTheWholeSubtree) {
    engine::World world;
    std::vector<std::string> journal;
    auto& parent = world.createObject("Parent");
    auto& child = world.createObject("Child", &parent);
    auto& hidden = world.createObject("Hidden", &parent);
    hidden.setActive(false);
    for (SceneObject* o : {&parent, &child, &hidden}) o->addComponent<Recorder>().journal = &journal;
    // Lets the behaviours start first; the journal is then cleared so that it holds only what the
    // destruction causes.
    world.step(kFrame);
    journal.clear();
    // Child is now marked twice, by itself and through Parent, and must still be disabled once.
    // Parent's entry comes first although Child was destroyed first, and Hidden was never shown,
    // so it has no entry.
    world.destroy(child.ref());
    world.destroy(parent.ref());
    world.step(kFrame);
    // Destroyed objects skip their frame hooks; each shown behaviour is disabled once.
    EXPECT_EQ(journal, (std::vector<std::string>{"Parent.disable", "Child.disable"}));
}

class Thrower : public engine::Behaviour {
public:
    void onUpdate() override { throw std::runtime_error("boom"); }
};

TEST(Lifecycle, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    // Declared before the world, which is given a pointer to it, so the log is destroyed last.
    engine::CapturingLog log;
    engine::World world({.log = &log});
    std::vector<std::string> journal;
    // Made before Good, so its hook throws first; the Good.update entry then shows that the rest
    // of the frame still ran.
    world.createObject("Bad").addComponent<Thrower>();
    world.createObject("Good").addComponent<Recorder>().journal = &journal;
    world.step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"Good.start", "Good.update"}));
    // One step makes one throw and so one line, which has to name the hook, the object and the
    // exception's text.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("onUpdate"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("'Bad'"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("boom"), std::string::npos);
}

}  // namespace

namespace {

TEST(Lifecycle, ADetachedObjectLeavesTheSceneAtOnce) {
    engine::World world;
    std::vector<std::string> journal;
    auto& lane = world.createObject("Lane");
    auto& sheep = world.createObject("Sheep", &lane);
    sheep.addComponent<Recorder>().journal = &journal;
    world.step(kFrame);
    journal.clear();
    // The journal is read before the next step, so the disable hook has to run inside this call.
    world.destroyDetached(sheep.ref());
    // Disabled now, not shown any more, no frame hooks before it is freed.
    EXPECT_EQ(journal, (std::vector<std::string>{"Sheep.disable"}));
    EXPECT_FALSE(sheep.shown());
    // The step that frees the sheep must not disable it a second time.
    world.step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"Sheep.disable"}));
}

}  // namespace
