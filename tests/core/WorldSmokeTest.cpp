/*
 * Builds a parent and child, steps one frame and finds the child by its path.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

TEST(WorldSmoke, CreatesAndStepsAFrame) {
    engine::World world;
    auto& root = world.createObject("Root");
    world.createObject("Child", &root);
    world.step(1.0 / 60.0);
    EXPECT_EQ(world.find("Root/Child")->name(), "Child");
}
