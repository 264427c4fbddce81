// A seed replays a busy field frame for frame: the same seed gives the same
// state after many frames, another seed a different one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/tween/TweenManager.h"
#include "engine/world/World.h"

namespace {

// Fills a seeded world with moving, colliding, tweened sheep for 900 frames and hashes what is
// left, so that two runs compare as one number. Spawner draws lane, offset, speed, scaling time
// and pause from the world's own generator; Walker moves its object each frame and has it
// destroyed on contact; run() folds the outcome with mix(). The draws share one generator, so
// adding or reordering one changes those that follow.
class Walker : public engine::Behaviour {
public:
    float speed = 1.0f;
    void onUpdate() override { object().translateSelf({0, speed * static_cast<float>(world().deltaTime()), 0}); }
    void onContactBegin(const engine::Contact& contact) override {
        // Walkers that meet a zone or each other leave the field.
        (void)contact;
        world().destroy(object().ref());
    }
};

class Spawner : public engine::Behaviour {
public:
    std::uint64_t made = 0;

    engine::Routine spawnForever() {
        for (;;) {
            auto& sheep = world().createObject("Sheep");
            const int lane = world().random().Range(0, 5);
            sheep.setLocalPosition({static_cast<float>(lane), -5.0f + world().random().Range(0.0f, 1.0f), 0});
            sheep.addComponent<engine::BoxCollider>().size = {0.3f, 0.3f};
            sheep.addComponent<engine::Body>().type = engine::BodyType::Dynamic;
            sheep.addComponent<Walker>().speed = world().random().Range(0.5f, 2.0f);
            world().tweens().scaleAxis(sheep.ref(), engine::Axis::Y, 0.85f, world().random().Range(0.2f, 0.6f));
            ++made;
            // Integer ranges leave out their upper bound, so the pause is 0.05 to 0.25 s, about 3
            // to 15 frames.
            co_await engine::wait(0.05 * world().random().Range(1, 6));
        }
    }
};

// FNV-1a over the raw bytes: any differing bit counts, even 0.0 against -0.0, and so does the
// order of the calls.
std::uint64_t mix(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    return hash;
}

std::uint64_t run(std::uint64_t seed) {
    engine::World world({.seed = seed});
    for (int lane = 0; lane < 5; ++lane) {
        auto& zone = world.createObject("Destroy");
        // Sheep start between y = -5 and -4, so at 2 units per second the fastest need about 4 s
        // of the 15 s run to get here.
        zone.setLocalPosition({static_cast<float>(lane), 4.0f, 0});
        zone.addComponent<engine::BoxCollider>().size = {0.8f, 0.5f};
    }
    auto& spawner = world.createObject("Spawner").addComponent<Spawner>();
    spawner.startRoutine(spawner.spawnForever());
    for (int frame = 0; frame < 900; ++frame) world.step(1.0 / 60.0);

    std::uint64_t hash = 1469598103934665603ULL;
    // Counts the sheep already destroyed as well, which the roots below no longer show.
    hash = mix(hash, &spawner.made, sizeof spawner.made);
    for (const engine::SceneObject* object : world.roots()) {
        const engine::Vec3 p = object->localPosition();
        const engine::Vec3 s = object->localScale();
        hash = mix(hash, &p, sizeof p);
        hash = mix(hash, &s, sizeof s);
    }
    return hash;
}

TEST(Determinism, SameSeedSameStateAfterManyFrames) {
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

}  // namespace
