// A world with boxes that record every physics event they receive.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"

namespace physics_test {

using engine::BodyType;
using engine::BoxCollider;
using engine::Contact;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Writes "<object> <kind> <other object>" for each call; "-" names an other
// side that is gone. `react` runs after the line is written.
class Recorder final : public engine::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Recorder&, const std::string& kind, const Contact&)> react;

    void onContactBegin(const Contact& c) override { record("contact", c); }
    void onTriggerBegin(const engine::TriggerContact& c) override { record("enter", c); }
    void onTriggerContinue(const engine::TriggerContact& c) override { record("stay", c); }
    void onTriggerEnd(const engine::TriggerContact& c) override { record("exit", c); }

private:
    void record(const std::string& kind, const Contact& c) {
        // Every event names this side's own collider, and the other collider
        // sits on the other object.
        EXPECT_EQ(c.collider.object(), &object());
        EXPECT_EQ(c.otherCollider.object(), c.otherObject);
        log->push_back(object().name() + " " + kind + " " + (c.otherObject ? c.otherObject->name() : "-"));
        if (react) react(*this, kind, c);
    }
};

struct BoxSetup {
    Vec2 position{0.0f, 0.0f};
    std::optional<BodyType> body = std::nullopt;  // none: no Body component
    bool trigger = false;
    Vec2 size{1.0f, 1.0f};
    SceneObject* parent = nullptr;
};

class PhysicsTest : public ::testing::Test {
protected:
    engine::World world;
    std::vector<std::string> log;

    SceneObject& box(const std::string& name, const BoxSetup& setup) {
        SceneObject& object = world.createObject(name, setup.parent);
        object.setLocalPosition(Vec3(setup.position, 0.0f));
        object.addComponent<Recorder>().log = &log;
        if (setup.body) object.addComponent<engine::Body>().type = *setup.body;
        auto& collider = object.addComponent<BoxCollider>();
        collider.size = setup.size;
        collider.isTrigger = setup.trigger;
        return object;
    }

    static BoxCollider& collider(SceneObject& object) { return *object.getComponent<BoxCollider>(); }
    static Recorder& recorder(SceneObject& object) { return *object.getComponent<Recorder>(); }
    bool touching(SceneObject& a, SceneObject& b) { return world.physics().touching(collider(a), collider(b)); }

    // Frames of 0.02 s: one physics step each.
    void steps(int count) {
        for (int i = 0; i < count; ++i) world.step(engine::World::kFixedStep);
    }
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace physics_test
