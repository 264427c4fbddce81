// Time scale 0 freezes physics, tweens and routine waits, while frame hooks
// and buttons go on.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/services/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/World.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Gathers one count or flag for each kind of progress the pause may touch, so a single object
// shows which kinds stopped and which went on.
class Everything : public engine::Behaviour {
public:
    int updates = 0;
    int triggerSteps = 0;
    int clicks = 0;
    bool waited = false;

    void onUpdate() override { ++updates; }
    void onTriggerBegin(const engine::TriggerContact&) override { ++triggerSteps; }
    void onTriggerContinue(const engine::TriggerContact&) override { ++triggerSteps; }
    void Click() { ++clicks; }

    // Ends only once 0.5 s of scaled time has passed, which is 30 steps of kFrame at time scale 1.
    engine::Routine waitHalfASecond() {
        co_await engine::wait(0.5);
        waited = true;
    }
};

TEST(Pause, FreezesPhysicsTweensAndWaitsButNotFrameHooksOrButtons) {
    engine::TypeRegistry registry;
    engine::registerEngineTypes(registry);
    // The button entry below names its method by text, so the name registered here and the one in
    // onClick have to match.
    registry.add<Everything>("Everything").method("Click", &Everything::Click);
    engine::World world({.registry = &registry});

    auto& sheep = world.createObject("Sheep");
    sheep.addComponent<engine::BoxCollider>();
    sheep.addComponent<engine::Body>().type = engine::BodyType::Dynamic;
    auto& probe = sheep.addComponent<Everything>();
    auto& area = world.createObject("Spawn");
    area.addComponent<engine::BoxCollider>().isTrigger = true;

    auto& button = world.createObject("Pause");
    button.addComponent<engine::RectTransform>().size = {200, 200};
    button.addComponent<engine::Image>();
    button.addComponent<engine::Button>().onClick.push_back({sheep.ref(), "Click", {}});

    // Ten seconds is far longer than the 36 unpaused steps (0.6 s), so the tween is still under
    // way at each check.
    world.tweens().moveLocal(sheep.ref(), {0, 10, 0}, 10.0);
    probe.startRoutine(probe.waitHalfASecond());
    // Six steps make 0.1 s: enough for the first contact and some tween movement, but 0.4 s short
    // of the end of the wait.
    for (int i = 0; i < 6; ++i) world.step(kFrame);

    const engine::Vec3 frozenAt = sheep.localPosition();
    const int stepsBefore = probe.triggerSteps;
    const int updatesBefore = probe.updates;
    EXPECT_GT(stepsBefore, 0);
    EXPECT_GT(frozenAt.y, 0.0f);

    world.setTimeScale(0.0);
    auto& input = static_cast<engine::ScriptedInput&>(world.input());
    // Tapped only after the pause has begun, so the one click counted must have been handled in a
    // paused frame.
    input.tap({0, 0});
    // 120 steps are 2 s of frames, four times the wait, so a wait that ran on unscaled time would
    // have ended here.
    for (int i = 0; i < 120; ++i) world.step(kFrame);
    EXPECT_EQ(sheep.localPosition(), frozenAt);
    EXPECT_EQ(probe.triggerSteps, stepsBefore);
    EXPECT_FALSE(probe.waited);
    EXPECT_EQ(probe.updates, updatesBefore + 120);
    EXPECT_EQ(probe.clicks, 1);

    world.setTimeScale(1.0);
    // Another 0.5 s on top of the 0.1 s before the pause gives 0.6 s, past the 0.5 s wait.
    for (int i = 0; i < 30; ++i) world.step(kFrame);
    EXPECT_TRUE(probe.waited);
    EXPECT_GT(sheep.localPosition().y, frozenAt.y);
    EXPECT_GT(probe.triggerSteps, stepsBefore);
}

}  // namespace
