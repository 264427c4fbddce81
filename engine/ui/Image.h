// An image: a picture drawn over the object's rectangle.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial = 2 };

class Image final : public Component {
public:
    Sprite sprite;
    // Stored as set; components above 1 are clamped only when drawn.
    Color color;
    // 0..1, how much of the picture shows, along fillMethod.
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Whether a tap on the image hits it (and so blocks what lies behind).
    bool receivesTaps = true;
};

}  // namespace engine
