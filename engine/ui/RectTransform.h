// The rectangle of a UI object: its pivot and size in local layout units.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The anchored position of a UI object is its local position's x and y (all
// anchors sit at the parent's origin), so it is read and set through the
// object. The rectangle spans from -pivot × size to (1 - pivot) × size around
// the object's origin, in the object's local space.
class RectTransform final : public Component {
public:
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(const Vec2& position);
    // Lower-left and upper-right corners in local space.
    Vec2 localMin() const { return -pivot * size; }
    Vec2 localMax() const { return (Vec2(1.0f) - pivot) * size; }
};

}  // namespace engine
