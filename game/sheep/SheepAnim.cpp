/*
 * Drifts its object along its own negative Y axis each frame, and separately pulses the height of
 * a given object. The pulse is two methods that start each other whenever a tween completes.
 */
#include "game/sheep/SheepAnim.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/world/World.h"

namespace {
constexpr double kBobSeconds = 0.6;
constexpr float kDriftSpeed = 0.5f;
}  // namespace

void SheepAnim::registerType(engine::TypeRegistry& registry) {
    registry.add<SheepAnim>("SheepAnim");
}

// Deliberately unconditional: the drift goes on after game over and stops
// only when paused, because the frame duration is then 0.
void SheepAnim::onUpdate() {
    // Scaled by the frame time: a 0.02 s frame moves it 0.01 units.
    object().translateSelf(engine::Vec3(0.0f, -1.0f, 0.0f) * kDriftSpeed * static_cast<float>(world().deltaTime()));
}

void SheepAnim::SheepAnimation(engine::ObjectRef playerobj) {
    if (!playerobj) return;
    // The tween may finish after this component is gone; the weak reference then ends the chain. A
    // full round, 0.8 then 0.9, takes about 1.2 s.
    const engine::ComponentRef<SheepAnim> self = this;
    world().tweens().scaleAxis(playerobj, engine::Axis::Y, 0.8f, kBobSeconds).onComplete([self, playerobj] {
        if (SheepAnim* s = self.get()) s->sheepAnim1(playerobj);
    });
}

void SheepAnim::sheepAnim1(engine::ObjectRef playerobj) {
    if (!playerobj) return;
    const engine::ComponentRef<SheepAnim> self = this;
    world().tweens().scaleAxis(playerobj, engine::Axis::Y, 0.9f, kBobSeconds).onComplete([self, playerobj] {
        if (SheepAnim* s = self.get()) s->SheepAnimation(playerobj);
    });
}
