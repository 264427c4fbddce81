// A spawn point knows its lane before anything can stand on it.
#include "game/lanes/SpawnobjectController.h"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

namespace {

// Reads the spawn point's lane in the first frame, as the sheep's trigger
// handling does in the physics phase.
class FirstFrameReader : public engine::Behaviour {
public:
    engine::ComponentRef<SpawnobjectController> spawn;
    engine::ObjectRef seen;
    void onUpdate() override {
        if (!seen) seen = spawn->parent;
    }
};

TEST(SpawnobjectControllerTest, RecordsItsLaneBeforeTheFirstFrame) {
    engine::TypeRegistry registry;
    registerGameTypes(registry);
    engine::World world(engine::WorldOptions{.registry = &registry});
    engine::SceneObject& lane = world.createObject("Lane", &world.createObject("Lanes"));
    auto& spawn = world.createObject("Spawn", &lane).addComponent<SpawnobjectController>();
    auto& reader = world.createObject("Reader").addComponent<FirstFrameReader>();
    reader.spawn = spawn;

    world.step(1.0 / 60);
    EXPECT_EQ(reader.seen, &lane);
    EXPECT_FALSE(spawn.IsTouching);
    EXPECT_FALSE(spawn.IsColidedParentNotSame);
}

}  // namespace
