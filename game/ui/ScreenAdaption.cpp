#include "game/ui/ScreenAdaption.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"

namespace {

// The height-to-width ratio the layout was drawn for: there the scale is 1.
constexpr float kDesignRatio = 1.779167f;

}  // namespace

void ScreenAdaption::registerType(engine::TypeRegistry& registry) {
    registry.add<ScreenAdaption>("ScreenAdaption").field("parent", &ScreenAdaption::parent);
}

void ScreenAdaption::onStart() {
    ScreenAdaptio();
}

void ScreenAdaption::ScreenAdaptio() {
    engine::SceneObject* target = parent.get();
    if (target == nullptr) return;
    const engine::Screen& screen = world().screen();
    // A window with no area yet would give an infinite or zero scale; the
    // layout keeps the scale it has instead.
    if (screen.width <= 0 || screen.height <= 0) return;
    // Single precision throughout, so the result matches the layout's tables.
    const float ratio = static_cast<float>(screen.height) / static_cast<float>(screen.width);
    const float s = kDesignRatio / ratio;
    target->setLocalScale(engine::Vec3(s, s, s));
}
