// Copies of templates: placement, copied fields, references into the copy.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/World.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;

class Walker : public engine::Behaviour {
public:
    float speed = 0.0f;
    std::string playerName;
    ObjectRef legs;         // inside the template
    ObjectRef destroyZone;  // outside it
    // Left out of the registered fields, so a copy must show the default 0 and not the template's
    // 9.
    int notCopied = 0;
    // -1 means onCreate has not run. A copy showing 0 would mean the hook ran before speed was
    // copied.
    int createdWithSpeed = -1;

    void onCreate() override { createdWithSpeed = static_cast<int>(speed); }
};

class TemplateTest : public ::testing::Test {
protected:
    // Copying goes through the registered types and fields, so they are set up before a test
    // builds its world.
    TemplateTest() {
        engine::registerEngineTypes(registry);
        registry.add<Walker>("Walker")
            .field("speed", &Walker::speed)
            .field("playerName", &Walker::playerName)
            .field("legs", &Walker::legs)
            .field("destroyZone", &Walker::destroyZone);
    }
    // Worlds point to this registry. They are locals of the test bodies and so are destroyed
    // before the fixture and its registry.
    engine::TypeRegistry registry;
};

TEST_F(TemplateTest, CopyIsPlacedAtAWorldPositionWithNoRotation) {
    engine::World world({.registry = &registry});
    auto& zone = world.createObject("Zone");
    auto& sheep = world.createTemplate("Sheep");
    sheep.setTag("2");
    // The turn is there to be dropped: the copy must come out at 0 degrees, while the scale of 2
    // is kept.
    sheep.setLocalEulerAngles({0, 0, 90});
    sheep.setLocalScale({2, 2, 2});
    auto& legs = world.createObject("Legs", &sheep);
    legs.setLocalPosition({0, -1, 0});
    auto& walker = sheep.addComponent<Walker>();
    walker.speed = 3;
    walker.playerName = "Player2";
    // One reference leads into the template and one outside it. The first must be redirected to
    // the copy's own Legs, the second must still lead to the same Zone.
    walker.legs = legs.ref();
    walker.destroyZone = zone.ref();
    walker.notCopied = 9;

    // A full frame gives onCreate its chance to run, so the -1 below is not just a matter of being
    // early.
    world.step(1.0 / 60);
    EXPECT_EQ(walker.createdWithSpeed, -1);  // templates are never hooked

    SceneObject& copy = world.instantiate(sheep, {4, 5, 0});
    EXPECT_EQ(copy.name(), "Sheep");
    EXPECT_EQ(copy.tag(), "2");
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_FLOAT_EQ(copy.position().x, 4);
    EXPECT_FLOAT_EQ(copy.position().y, 5);
    EXPECT_FLOAT_EQ(copy.localEulerAngles().z, 0);
    EXPECT_FLOAT_EQ(copy.localScale().x, 2);
    auto* copied = copy.getComponent<Walker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->createdWithSpeed, 3);  // onCreate saw the copied fields
    EXPECT_EQ(copied->playerName, "Player2");
    EXPECT_EQ(copied->notCopied, 0);
    EXPECT_EQ(copied->legs.get(), copy.find("Legs"));
    EXPECT_EQ(copied->destroyZone.get(), &zone);

    // Put under a parent, the copy keeps its world position.
    auto& lane = world.createObject("Lane");
    lane.setLocalPosition({1, 1, 0});
    // 5 in the world less the lane's 1 leaves a local height of 4.
    copy.setParent(&lane);
    EXPECT_FLOAT_EQ(copy.position().y, 5);
    EXPECT_FLOAT_EQ(copy.localPosition().y, 4);
}

class Unregistered : public engine::Behaviour {};

TEST_F(TemplateTest, CopyingAnUnregisteredComponentIsRefusedWhole) {
    engine::World world({.registry = &registry});
    auto& original = world.createTemplate("T");
    // The unregistered component sits on the child, not the root, so the refusal must cover the
    // whole tree.
    world.createObject("Child", &original).addComponent<Unregistered>();
    // Counted with the template already made, so an unchanged count shows that no half-made copy
    // stayed behind.
    const std::size_t before = world.objectCount();
    EXPECT_THROW(world.instantiate(original, {0, 0, 0}), engine::EngineError);
    EXPECT_EQ(world.objectCount(), before);
}

}  // namespace
