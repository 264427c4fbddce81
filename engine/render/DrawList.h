// What a frame puts on screen, as a flat list a backend can draw without
// knowing the scene: pictures and text labels over quadrilaterals in canvas
// layout units, in drawing order (later items on top).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

class World;

struct DrawItem {
    enum class Kind { Picture, Label };
    Kind kind = Kind::Picture;
    // The object's rectangle after pivot, position, rotation and scale, in
    // canvas layout units (origin at the centre, y up): bottom-left,
    // bottom-right, top-right, top-left of the unrotated rectangle.
    std::array<Vec2, 4> corners{};
    // The rectangle's width and height in layout units, scale included: the
    // size a picture is rasterised at, and the box a label is laid out in.
    Vec2 size{0.0f};
    // Each component already clamped to 0..1.
    Color color;

    // Picture: an empty sprite name draws a plain rectangle of the colour.
    std::string sprite;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // clamped to 0..1

    // Label: font size in layout units, scale included.
    std::string text;
    float fontSize = 40.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;

    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

using DrawList = std::vector<DrawItem>;

// Each component clamped to 0..1, NaN to 0: what a draw item carries.
Color clampedColor(const Color& color);

// Appends every shown image and label of the world in the UI system's
// drawing order. Objects with an image and a label give the picture first.
// Fully transparent and zero-sized items, empty labels and pictures filled
// to 0 are left out.
void appendWorld(const World& world, DrawList& list);

}  // namespace engine
