/*
 * Exercises pair finding and event delivery in the physics world: which pairs report, in what
 * order, when they begin, continue and end, and what handlers may do meanwhile. The fixture tests
 * place boxes, step the world and compare the recorded lines; taking the log empties it, so a
 * comparison covers just the steps since the last one. Changes to objects show up in events at the
 * next step, hence the pattern of change, step, compare. The last two tests use worlds of their
 * own: one compares the reported pairs with a check of every pair, the other replays a seeded run.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace physics_test {
namespace {

constexpr BodyType kDynamic = BodyType::Dynamic;
constexpr BodyType kStatic = BodyType::Static;
constexpr BodyType kKinematic = BodyType::Kinematic;

class PhysicsWorldTest : public PhysicsTest {};

long countOf(const Lines& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

TEST_F(PhysicsWorldTest, ContactBeginsOnceToBothSidesOrderedByColliderIdNotObject) {
    // Objects made in one order, colliders attached in another: R=1, P=2, Q=3.
    SceneObject& p = world.createObject("P");
    SceneObject& q = world.createObject("Q");
    SceneObject& r = world.createObject("R");
    for (SceneObject* o : {&r, &p, &q}) {
        o->addComponent<Recorder>().log = &log;
        // The type stays at its default, which has to be dynamic for these solid pairs to report.
        o->addComponent<engine::Body>();
        o->addComponent<BoxCollider>();
    }
    EXPECT_LT(collider(r).id(), collider(p).id());
    EXPECT_LT(collider(p).id(), collider(q).id());

    steps(1);
    // All three boxes share one place, so three pairs begin in this step. They come sorted by
    // lower id, then higher: (1,2), (1,3), (2,3). Within a pair the lower id is called first, so R
    // leads although P was created first.
    EXPECT_EQ(takeLog(),
              (Lines{"R contact P", "P contact R", "R contact Q", "Q contact R", "P contact Q", "Q contact P"}));
    steps(3);
    EXPECT_TRUE(log.empty()) << "a lasting solid pair reports nothing more";
}

TEST_F(PhysicsWorldTest, OnlyPairsWithADynamicBodyReport) {
    struct Case {
        std::optional<BodyType> a, b;
        bool trigger;
        bool reports;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, false}, {kStatic, kKinematic, false, false},
        {kKinematic, kKinematic, true, false},      {std::nullopt, kStatic, true, false},
        {kDynamic, std::nullopt, false, true},      {kKinematic, kDynamic, true, true},
        {kDynamic, kDynamic, false, true},
    };
    // Each case far from the others, all in one step.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The two boxes of a case overlap by half a unit, while cases stand 10 apart, so no pair
        // forms across cases.
        const float x = 10.0f * static_cast<float>(i);
        box("A" + std::to_string(i), {.position = {x, 0.0f}, .body = cases[i].a});
        box("B" + std::to_string(i), {.position = {x + 0.5f, 0.0f}, .body = cases[i].b, .trigger = cases[i].trigger});
    }
    steps(1);
    const Lines lines = takeLog();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string a = "A" + std::to_string(i);
        const std::string b = "B" + std::to_string(i);
        // Only B ever carries the trigger flag, so this also checks that one trigger side makes
        // the whole pair a trigger pair, for both sides.
        const std::string kind = cases[i].trigger ? " enter " : " contact ";
        EXPECT_EQ(countOf(lines, a + kind + b), cases[i].reports ? 1 : 0) << "case " << i;
        EXPECT_EQ(countOf(lines, b + kind + a), cases[i].reports ? 1 : 0) << "case " << i;
    }
    // Three cases report, with two lines each. The total catches lines the counts above would
    // miss, such as an event of the wrong kind.
    EXPECT_EQ(lines.size(), 6u);
}

TEST_F(PhysicsWorldTest, CollidersOfOneObjectNeverPairWithEachOther) {
    SceneObject& sheep = box("Sheep", {.body = kDynamic});
    // The two colliders overlap each other, so pairing them would log "Sheep contact Sheep". The
    // first ends at x = 0.5 and the wall starts at 0.6, so it is the offset that makes contact.
    sheep.addComponent<BoxCollider>().offset = {0.2f, 0.0f};
    box("Wall", {.position = {1.1f, 0.0f}});
    steps(1);
    // Only the second collider reaches the wall.
    EXPECT_EQ(takeLog(), (Lines{"Sheep contact Wall", "Wall contact Sheep"}));
}

TEST_F(PhysicsWorldTest, TriggerBeginsThenContinuesOnEveryStepThenEnds) {
    SceneObject& area = box("Area", {.trigger = true});
    SceneObject& sheep = box("Sheep", {.position = {0.5f, 0.0f}, .body = kDynamic});

    // Frames of two steps each: continue comes per physics step, not per frame.
    for (int frame = 0; frame < 5; ++frame) world.step(2 * engine::World::kFixedStep);
    const Lines lines = takeLog();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{"Area enter Sheep", "Sheep enter Area", "Area stay Sheep", "Sheep stay Area"}));
    // Five frames of two steps make ten steps: one enter and nine stays for each side, 20 lines in
    // all.
    EXPECT_EQ(countOf(lines, "Area enter Sheep"), 1);
    EXPECT_EQ(countOf(lines, "Area stay Sheep"), 9);
    EXPECT_EQ(countOf(lines, "Sheep stay Area"), 9);
    EXPECT_EQ(lines.size(), 20u);

    sheep.setLocalPosition({3.0f, 0.0f, 0.0f});
    // The first of these steps finds the boxes apart and reports the end; the other two show that
    // it is reported just once.
    steps(3);
    EXPECT_EQ(takeLog(), (Lines{"Area exit Sheep", "Sheep exit Area"}));
    EXPECT_FALSE(touching(area, sheep));
}

TEST_F(PhysicsWorldTest, BodyTypeChangesCountFromTheNextStep) {
    box("Area", {.trigger = true});
    SceneObject& sheep = box("Sheep", {.body = kStatic});
    auto& body = *sheep.getComponent<engine::Body>();

    steps(1);
    EXPECT_TRUE(takeLog().empty());
    body.type = kDynamic;
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"Area enter Sheep", "Sheep enter Area"}));
    // The boxes still overlap, but the pair has lost its only dynamic body, so it ends just as if
    // they had parted.
    body.type = kKinematic;
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"Area exit Sheep", "Sheep exit Area"}));
}

TEST_F(PhysicsWorldTest, TriggerPairLeftByDisablingOrHidingEndsForBothSidesAndCanBeginAgain) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& sheep, bool on)> set;
    };
    const Case cases[] = {
        {"collider switch", [](SceneObject& s, bool on) { s.getComponent<BoxCollider>()->enabled = on; }},
        {"object hidden", [](SceneObject& s, bool on) { s.setActive(on); }},
        {"parent hidden", [](SceneObject& s, bool on) { s.parent()->setActive(on); }},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps colliders and pairs of the previous case out of this
        // one; only the log is shared, so it is cleared.
        engine::World fresh;
        log.clear();
        SceneObject& lane = fresh.createObject("Lane");
        auto make = [&](const char* name, bool trigger, bool dynamic) -> SceneObject& {
            SceneObject& o = fresh.createObject(name, &lane);
            o.addComponent<Recorder>().log = &log;
            if (dynamic) o.addComponent<engine::Body>();
            o.addComponent<BoxCollider>().isTrigger = trigger;
            return o;
        };
        // Were the area in the lane, hiding the parent would hide both sides, and the case would
        // no longer test a pair with one side hidden. Its collider is attached before the sheep's,
        // so the area is called first.
        SceneObject& area = fresh.createObject("Area");  // outside the lane
        area.addComponent<Recorder>().log = &log;
        area.addComponent<BoxCollider>().isTrigger = true;
        SceneObject& sheep = make("Sheep", false, true);

        fresh.step(engine::World::kFixedStep);
        EXPECT_EQ(takeLog(), (Lines{"Area enter Sheep", "Sheep enter Area"})) << c.what;
        c.set(sheep, false);
        fresh.step(engine::World::kFixedStep);
        // The side that was switched off or hidden still hears its own exit.
        EXPECT_EQ(takeLog(), (Lines{"Area exit Sheep", "Sheep exit Area"})) << c.what;
        EXPECT_FALSE(fresh.physics().touching(collider(area), collider(sheep))) << c.what;
        fresh.step(engine::World::kFixedStep);
        EXPECT_TRUE(takeLog().empty()) << c.what;
        c.set(sheep, true);
        fresh.step(engine::World::kFixedStep);
        EXPECT_EQ(takeLog(), (Lines{"Area enter Sheep", "Sheep enter Area"})) << c.what;
    }
}

TEST_F(PhysicsWorldTest, DestroyedObjectTakesPartUntilFreedThenOnlyTheSurvivorHearsTheEnd) {
    box("Area", {.trigger = true});
    SceneObject& sheep = box("Sheep", {.body = kDynamic});
    steps(1);
    takeLog();

    world.destroy(sheep.ref());
    // Both steps of this frame still see the destroy-pending sheep.
    world.step(2 * engine::World::kFixedStep);
    EXPECT_EQ(takeLog(), (Lines{"Area stay Sheep", "Sheep stay Area", "Area stay Sheep", "Sheep stay Area"}));
    steps(2);
    // The sheep's recorder went with the sheep, so just one line comes, and the other object is
    // null by then, which the recorder writes as "-".
    EXPECT_EQ(takeLog(), (Lines{"Area exit -"}));
}

TEST_F(PhysicsWorldTest, SolidPairReportsNothingWhenItEndsAndBeginsAgainWhenBack) {
    box("Wall", {});
    SceneObject& sheep = box("Sheep", {.body = kDynamic});
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"Wall contact Sheep", "Sheep contact Wall"}));
    collider(sheep).enabled = false;
    steps(2);
    EXPECT_TRUE(takeLog().empty());
    collider(sheep).enabled = true;
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"Wall contact Sheep", "Sheep contact Wall"}));

    // A lasting pair whose trigger flag flips ends as one kind, begins as the other.
    collider(sheep).isTrigger = true;
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"Wall enter Sheep", "Sheep enter Wall"}));
    collider(sheep).isTrigger = false;
    steps(1);
    // Going from trigger to solid gives four lines in one step, with the old pair's end before the
    // new pair's begin. The flip the other way gave two, because the end of a solid pair is
    // silent.
    EXPECT_EQ(takeLog(), (Lines{"Wall exit Sheep", "Sheep exit Wall", "Wall contact Sheep", "Sheep contact Wall"}));
}

TEST_F(PhysicsWorldTest, HandlersMayDestroyReparentAndCreateWhileEventsAreDelivered) {
    SceneObject& a = box("A", {.body = kDynamic});
    SceneObject& b = box("B", {.body = kDynamic});
    SceneObject& group = world.createObject("Group");
    recorder(a).react = [&](Recorder&, const std::string&, const Contact& c) {
        // Destroying only marks the object here, so it can still be given a new parent on the next
        // line and still receives its own event after this handler.
        world.destroy(c.otherObject);
        c.otherObject->setParent(&group);
        // Enough new colliders to move the physics world's own lists.
        for (int i = 0; i < 40; ++i) box("New" + std::to_string(i), {.position = {0.2f, 0.0f}});
        // Thrown last, so that all the work above is done. The exception must end up as one log
        // line and not keep B from its call.
        throw std::runtime_error("handler failed after its work");
    };
    std::string seenByB;
    recorder(b).react = [&](Recorder& self, const std::string&, const Contact&) {
        const SceneObject* parent = self.object().parent();
        seenByB =
            (parent != nullptr ? parent->name() : "no parent") + (self.object().destroyPending() ? " pending" : "");
    };

    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"A contact B", "B contact A"}));
    EXPECT_EQ(seenByB, "Group pending") << "the second call sees what the first changed";
    // The cast is unchecked: it relies on the fixture's world being built with a capturing log.
    auto& errors = static_cast<engine::CapturingLog&>(world.log());
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("onContactBegin"), std::string::npos);

    // B is freed at the end of that frame; the new boxes take part from the next step.
    recorder(a).react = nullptr;
    steps(1);
    const Lines next = takeLog();
    // A touches 40 new boxes, with two lines for each pair. The new boxes overlap one another too,
    // but have no bodies, so they do not pair among themselves. B's solid pair ends silently.
    EXPECT_EQ(next.size(), 80u);
    EXPECT_EQ(countOf(next, "A contact New0"), 1);
    EXPECT_EQ(countOf(next, "New39 contact A"), 1);
    EXPECT_EQ(next.front(), "A contact New0");
}

TEST_F(PhysicsWorldTest, StepFromInsideAHandlerIsRefusedAndDeliveryGoesOn) {
    SceneObject& a = box("A", {.body = kDynamic});
    box("B", {.body = kDynamic});
    recorder(a).react = [&](Recorder&, const std::string&, const Contact&) { world.physics().step(0.02); };
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"A contact B", "B contact A"}));
    auto& errors = static_cast<engine::CapturingLog&>(world.log());
    // A's handler runs once, so one refused step leaves one line, and B's call above still came.
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("from inside a physics event handler"), std::string::npos);
}

TEST_F(PhysicsWorldTest, TimeScaleZeroRunsNoSteps) {
    SceneObject& area = box("Area", {.trigger = true});
    SceneObject& sheep = box("Sheep", {.body = kDynamic});
    steps(1);
    takeLog();
    // At scale zero the frames run no physics step, so the move below goes unnoticed until the
    // scale is back at one and a step runs.
    world.setTimeScale(0.0);
    sheep.setLocalPosition({5.0f, 0.0f, 0.0f});
    steps(10);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_TRUE(touching(area, sheep)) << "touching reads the boxes of the latest step";
    world.setTimeScale(1.0);
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"Area exit Sheep", "Sheep exit Area"}));
}

TEST_F(PhysicsWorldTest, BoxesThatAreNotFiniteTakeNoPart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Infinitely wide and on the same row as Wall and Runner, so it would touch both if it took
    // part.
    box("Huge", {.position = {0.0f, 5.0f}, .body = kDynamic, .size = {inf, 1.0f}});
    // Enough of them to make an unguarded sort run off its range.
    for (int i = 0; i < 64; ++i) {
        // Even boxes have no valid x, odd ones no valid y. Comparisons with NaN are false, which
        // breaks the ordering a sort depends on.
        const Vec2 at = i % 2 == 0 ? Vec2(nan, 0.0f) : Vec2(0.01f * i, nan);
        box("Lost" + std::to_string(i), {.position = at, .body = kDynamic});
    }
    box("Wall", {.position = {5.0f, 5.0f}});
    box("Runner", {.position = {5.5f, 5.0f}, .body = kDynamic});
    steps(1);
    EXPECT_EQ(takeLog(), (Lines{"Wall contact Runner", "Runner contact Wall"}));
}

TEST_F(PhysicsWorldTest, FreedCollidersAreDropped) {
    std::vector<engine::ObjectRef> boxes;
    for (int i = 0; i < 10; ++i) boxes.push_back(box("Box" + std::to_string(i), {.position = {2.0f * i, 0.0f}}).ref());
    EXPECT_EQ(world.physics().colliderCount(), 10u);
    for (std::size_t i = 0; i < 6; ++i) world.destroy(boxes[i]);
    // Destroyed objects are freed at the end of the frame, so the first step still counts them and
    // the second works with the four that remain.
    steps(2);
    EXPECT_EQ(world.physics().colliderCount(), 4u);
}

using PairCounts = std::map<std::pair<std::uint64_t, std::uint64_t>, int>;

// Counts the calls each pair gives during a step, from trigger begin and continue.
class PairCollector final : public engine::Behaviour {
public:
    PairCounts* pairs = nullptr;
    void onTriggerBegin(const engine::TriggerContact& c) override { note(c); }
    void onTriggerContinue(const engine::TriggerContact& c) override { note(c); }

private:
    void note(const Contact& c) {
        const std::uint64_t a = c.collider->id();
        const std::uint64_t b = c.otherCollider->id();
        // Ordering the ids gives both sides of a pair the same key, so a pair reported properly
        // counts 2 in a step. A missed side shows as 1, and a doubled call as more than 2.
        ++(*pairs)[{std::min(a, b), std::max(a, b)}];
    }
};

TEST(PhysicsSweep, FindsExactlyThePairsThatACheckOfEveryPairFinds) {
    // Boxes of mixed sizes, wide and tall ones, equal boxes lined up in
    // columns; they drift, jump and switch on and off, so the kept order,
    // the strips and the fallback sort all get used.
    engine::World world({.seed = 3});
    engine::Random& random = world.random();
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 160; ++i) {
        SceneObject& o = world.createObject(i % 4 == 0 ? "Column" : "Box");
        // Column boxes have i divisible by 4, so i % 8 is 0 or 4 and x is 0 or 2: two columns of
        // 20 boxes with equal left edges.
        const float x = i % 4 == 0 ? 0.5f * static_cast<float>(i % 8) : random.Range(-10.0f, 10.0f);
        o.setLocalPosition({x, random.Range(-5.0f, 5.0f), 0.0f});
        // Every third box has no body, so some overlapping pairs must stay unreported.
        if (i % 3 != 0) o.addComponent<engine::Body>();
        auto& c = o.addComponent<BoxCollider>();
        c.isTrigger = true;
        if (i % 4 == 0) {
            c.size = {0.4f, 0.4f};
        } else if (i % 40 == 1) {
            c.size = {6.0f, 0.5f};
        } else if (i % 40 == 21) {
            c.size = {0.5f, 3.0f};
        } else {
            c.size = {random.Range(0.1f, 1.2f), random.Range(0.1f, 1.2f)};
        }
        boxes.push_back(&o);
    }
    PairCounts reported;
    for (SceneObject* o : boxes) o->addComponent<PairCollector>().pairs = &reported;

    for (int step = 0; step < 120; ++step) {
        for (SceneObject* o : boxes) {
            const bool column = o->name() == "Column";
            Vec3 p = o->localPosition() +
                     Vec3(column ? 0.0f : random.Range(-0.05f, 0.05f), random.Range(-0.05f, 0.05f), 0.0f);
            if (!column && random.Range(0, 50) == 0) p = {random.Range(-10.0f, 10.0f), random.Range(-5.0f, 5.0f), 0.0f};
            o->setLocalPosition(p);
            if (random.Range(0, 80) == 0) o->getComponent<BoxCollider>()->enabled ^= true;
        }
        reported.clear();
        world.step(engine::World::kFixedStep);

        PairCounts expected;  // each pair calls both of its sides once
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const BoxCollider& a = *boxes[i]->getComponent<BoxCollider>();
                const BoxCollider& b = *boxes[j]->getComponent<BoxCollider>();
                if (a.body() == nullptr && b.body() == nullptr) continue;
                // The key needs no sorting: colliders were attached in the order of the list, so
                // a's id is the lower one. The query reads the boxes of the step just run, which
                // is why nothing may move between the step and this loop.
                if (world.physics().touching(a, b)) expected[{a.id(), b.id()}] = 2;
            }
        }
        ASSERT_EQ(reported, expected) << "step " << step;
        // Guards against a run in which nothing touches and two empty maps agree.
        ASSERT_FALSE(expected.empty());
    }
}

// Sheep walk up and down a few lanes through trigger areas; some are removed
// by their handlers. Returns every event line.
Lines runMatch(std::uint64_t seed) {
    engine::World world({.seed = seed});
    Lines lines;
    std::vector<engine::ObjectRef> walkers;
    for (int lane = 0; lane < 3; ++lane) {
        for (float y : {-4.0f, 0.0f, 4.0f}) {
            SceneObject& area = world.createObject("Area" + std::to_string(lane));
            area.setLocalPosition({lane * 2.0f, y, 0.0f});
            area.addComponent<Recorder>().log = &lines;
            area.addComponent<BoxCollider>().isTrigger = true;
        }
    }
    for (int i = 0; i < 30; ++i) {
        SceneObject& sheep = world.createObject("Sheep" + std::to_string(i));
        sheep.setLocalPosition({world.random().Range(0, 3) * 2.0f, world.random().Range(-5.0f, 5.0f), 0.0f});
        auto& recorder = sheep.addComponent<Recorder>();
        recorder.log = &lines;
        // Areas are triggers, so "contact" means that two sheep met. The draw comes from the
        // world's own generator, so a change in event order would also shift later draws and make
        // the two runs drift apart.
        recorder.react = [&world](Recorder& self, const std::string& kind, const Contact&) {
            if (kind == "contact" && world.random().Range(0, 4) == 0) world.destroy(self.object().ref());
        };
        sheep.addComponent<engine::Body>();
        sheep.addComponent<BoxCollider>().size = {0.5f, 0.5f};
        walkers.push_back(sheep.ref());
    }
    for (int frame = 0; frame < 200; ++frame) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            SceneObject* sheep = walkers[i].get();
            // The reference yields null once the sheep has been freed.
            if (sheep == nullptr) continue;
            const float dir = i % 2 == 0 ? 1.0f : -1.0f;
            Vec3 p = sheep->localPosition() + Vec3(0.0f, dir * 0.05f, 0.0f);
            // A sheep leaving one end of the lane comes back at the other: moving up past 5 puts
            // it at -5. At 0.05 a frame, 200 frames cover the lane's length of 10 once.
            if (std::fabs(p.y) > 5.0f) p.y = -dir * 5.0f;
            sheep->setLocalPosition(p);
        }
        // Frames are shorter than the 0.02 s physics step, so some run no step, and the replay
        // covers the carrying over of time as well.
        world.step(1.0 / 60.0);
    }
    return lines;
}

TEST(PhysicsDeterminism, SameSeedGivesTheSameEventSequence) {
    const Lines first = runMatch(7);
    // Makes sure the comparison below is between logs with real content and not two empty ones.
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, runMatch(7));
}

}  // namespace
}  // namespace physics_test
