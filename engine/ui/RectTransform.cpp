#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"

namespace engine {

Vec2 RectTransform::anchoredPosition() const {
    return Vec2(object().localPosition());
}

void RectTransform::setAnchoredPosition(const Vec2& position) {
    const Vec3 local = object().localPosition();
    object().setLocalPosition(Vec3(position, local.z));
}

}  // namespace engine

namespace engine {

bool turnedInView(const Screen& screen, const SceneObject& object) {
    if (!screen.halfTurn) return false;
    for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
        const auto* rect = at->getComponent<RectTransform>();
        if (rect != nullptr && rect->upright) return false;
    }
    return true;
}

Vec2 viewPoint(bool turned, Vec2 canvasPoint) {
    return turned ? -canvasPoint : canvasPoint;
}

}  // namespace engine
