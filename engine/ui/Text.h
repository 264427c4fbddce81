// A text label drawn in the object's rectangle.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class Text final : public Component {
public:
    std::string text;
    Color color;
    float fontSize = 40.0f;  // layout units
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    bool receivesTaps = true;
};

}  // namespace engine
