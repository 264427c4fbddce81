#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"

namespace engine {

Vec2 RectTransform::anchoredPosition() const {
    return Vec2(object().localPosition());
}

void RectTransform::setAnchoredPosition(const Vec2& position) {
    const Vec3 local = object().localPosition();
    object().setLocalPosition(Vec3(position, local.z));
}

}  // namespace engine
