/*
 * Checks a stack of scene objects that belongs to the world rather than to a single manager.
 * Objects go in through Push and come back newest first through Pop, while Peek leaves them in
 * place; the calls also write log lines that are compared word for word. The fixture builds a
 * fresh world with one manager for each test.
 */
#include "game/services/StackManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

namespace {

using ::testing::ElementsAre;

class StackManagerTest : public ::testing::Test {
protected:
    engine::TypeRegistry registry;
    engine::CapturingLog log;
    // Declared after the registry and log it points to, so it is destroyed before them.
    std::unique_ptr<engine::World> world;
    StackManager* manager = nullptr;

    void SetUp() override {
        registerGameTypes(registry);
        engine::WorldOptions options;
        options.registry = &registry;
        options.log = &log;
        world = std::make_unique<engine::World>(options);
        manager = &world->createObject("Stack").addComponent<StackManager>();
    }
};

TEST_F(StackManagerTest, PushPopAndPeekWorkLastInFirstOutAndSayWhatTheyDid) {
    engine::SceneObject& a = world->createObject("A");
    engine::SceneObject& b = world->createObject("B");
    manager->Push(a.ref());
    manager->Push(b.ref());
    EXPECT_EQ(manager->Pop(), &b);
    EXPECT_EQ(manager->Peek(), &a);
    // Two pushes and one Pop leave one object; Peek removed nothing.
    EXPECT_EQ(StackManager::stackOf(*world).size(), 1u);
    EXPECT_THAT(log.lines(),
                ElementsAre("A pusshobjname", "B pusshobjname", "B <-- POPED", "1 = stack count", "A <-- PEEKED"));
}

TEST_F(StackManagerTest, AnEmptyStackAnswersNoneAndSaysSo) {
    EXPECT_FALSE(manager->Pop());
    EXPECT_FALSE(manager->Peek());
    EXPECT_TRUE(StackManager::stackOf(*world).empty());
    EXPECT_THAT(log.lines(), ElementsAre("Pool is empty!", "Pool is empty!"));
}

// The same object is pushed twice through the first manager and popped twice through the later
// one, so duplicates are kept.
TEST_F(StackManagerTest, TheLastManagerIsTheInstanceAndSharesTheOneStack) {
    engine::SceneObject& a = world->createObject("A");
    manager->Push(a.ref());
    manager->Push(a.ref());
    auto& later = world->createObject("Stack2").addComponent<StackManager>();
    EXPECT_EQ(world->service<StackManager>(), &later);
    EXPECT_EQ(later.Pop(), &a);
    EXPECT_EQ(later.Pop(), &a);
    EXPECT_FALSE(later.Pop());
}

}  // namespace
