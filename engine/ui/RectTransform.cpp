/*
 * Works out how a laid-out object appears on screen: whether its view is turned by half, and how
 * far it shifts to follow an edge of the safe area. Both answers come from walking up from the
 * object through its parents.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"

namespace engine {

Vec2 RectTransform::anchoredPosition() const {
    return Vec2(object().localPosition());
}

void RectTransform::setAnchoredPosition(const Vec2& position) {
    const Vec3 local = object().localPosition();
    // Keeps the local z, which an anchored position does not carry.
    object().setLocalPosition(Vec3(position, local.z));
}

}  // namespace engine

namespace engine {

bool turnedInView(const Screen& screen, const SceneObject& object) {
    if (!screen.halfTurn) return false;
    for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
        const auto* rect = at->getComponent<RectTransform>();
        // One upright rectangle anywhere up the chain keeps everything below it unturned.
        if (rect != nullptr && rect->upright) return false;
    }
    return true;
}

Vec2 viewPoint(bool turned, Vec2 canvasPoint) {
    return turned ? -canvasPoint : canvasPoint;
}

Vec2 stickShift(const LayoutRect& safe, Vec2 direction) {
    const LayoutRect canvas;
    auto along = [](float d, float low, float high, float canvasLow, float canvasHigh) {
        // If the safe area ends 40 units beyond the canvas on the right, a positive x direction
        // shifts by +40; a zero direction stays put.
        if (d > 0.0f) return high - canvasHigh;
        if (d < 0.0f) return low - canvasLow;
        return 0.0f;
    };
    return {along(direction.x, safe.min.x, safe.max.x, canvas.min.x, canvas.max.x),
            along(direction.y, safe.min.y, safe.max.y, canvas.min.y, canvas.max.y)};
}

ObjectView viewOf(const Screen& screen, const SceneObject& object) {
    ObjectView view{turnedInView(screen, object), Vec2(0.0f)};
    for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
        const auto* rect = at->getComponent<RectTransform>();
        if (rect == nullptr || rect->stick == Vec2(0.0f)) continue;
        // In a turned view the opposite edge applies, so stick (1, 0) follows the low x edge. The
        // nearest non-zero stick wins.
        view.shift = stickShift(screen.safe, view.turned ? -rect->stick : rect->stick);
        break;
    }
    return view;
}

}  // namespace engine
