// Counts heap allocations while physics steps run in a steady state. This
// file replaces the global operator new of the test program; it only counts
// while a test asks it to.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The non-throwing form too (std::stable_sort's buffer takes it), so that
// every block this program frees came from the same malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class EventCounter final : public engine::Behaviour {
public:
    long events = 0;
    void onContactBegin(const engine::Contact&) override { ++events; }
    void onTriggerBegin(const engine::TriggerContact&) override { ++events; }
    void onTriggerContinue(const engine::TriggerContact&) override { ++events; }
    void onTriggerEnd(const engine::TriggerContact&) override { ++events; }
};

TEST(PhysicsAllocation, SteadyStateStepsAllocateNothing) {
    engine::World world;
    constexpr int kLanes = 4;
    constexpr int kPerLane = 25;
    constexpr int kPeriod = 100;  // steps until every walker is back where it started
    constexpr float kLength = 10.0f;
    for (int lane = 0; lane < kLanes; ++lane) {
        for (int i = 0; i < 3; ++i) {
            auto& area = world.createObject("Area");
            area.setLocalPosition({lane * 2.0f, -4.0f + 4.0f * i, 0.0f});
            area.addComponent<engine::BoxCollider>().isTrigger = i != 1;  // the middle one is solid
        }
    }
    std::vector<engine::ObjectRef> walkers;
    EventCounter* counter = nullptr;
    for (int lane = 0; lane < kLanes; ++lane) {
        for (int i = 0; i < kPerLane; ++i) {
            auto& sheep = world.createObject("Sheep");
            counter = &sheep.addComponent<EventCounter>();
            sheep.addComponent<engine::Body>();
            sheep.addComponent<engine::BoxCollider>().size = {0.3f, 0.3f};
            walkers.push_back(sheep.ref());
        }
    }
    auto place = [&](int step) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const int lane = static_cast<int>(i) / kPerLane;
            const float start = kLength * static_cast<float>(i % kPerLane) / kPerLane;
            const float y = std::fmod(start + kLength * static_cast<float>(step % kPeriod) / kPeriod, kLength);
            walkers[i]->setLocalPosition({lane * 2.0f, y - kLength / 2, 0.0f});
        }
    };
    // One full period sizes every buffer.
    for (int step = 0; step < kPeriod; ++step) {
        place(step);
        world.physics().step(engine::World::kFixedStep);
    }
    const long before = counter->events;
    counting = true;
    for (int step = 0; step < kPeriod; ++step) {
        place(step);
        world.physics().step(engine::World::kFixedStep);
    }
    counting = false;
    EXPECT_GT(counter->events, before) << "the walkers must meet something";
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
