/*
 * Builds the draw items for upright rectangles and tests points against rectangles given by the
 * same centre and size, so one pair of values can serve both drawing and hit testing; nothing is
 * kept between calls.
 */
#include "engine/render/OverlayDrawing.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

DrawItem rectItem(DrawItem::Kind kind, Vec2 centre, Vec2 size, Color color) {
    DrawItem item;
    item.kind = kind;
    const Vec2 half = size * 0.5f;
    // Counter-clockwise from the lower left, as y points up: centre (0, 880) with size (600, 120)
    // gives (-300, 820), (300, 820), (300, 940), (-300, 940).
    item.corners = {centre + Vec2{-half.x, -half.y}, centre + Vec2{half.x, -half.y}, centre + Vec2{half.x, half.y},
                    centre + Vec2{-half.x, half.y}};
    item.size = size;
    item.color = clampedColor(color);
    return item;
}

}  // namespace

DrawItem overlayPicture(std::string sprite, Vec2 centre, Vec2 size, Color color) {
    DrawItem item = rectItem(DrawItem::Kind::Picture, centre, size, color);
    item.sprite = std::move(sprite);
    return item;
}

DrawItem overlayLabel(std::string text, Vec2 centre, Vec2 size, float fontSize, Color color, bool bold) {
    DrawItem item = rectItem(DrawItem::Kind::Label, centre, size, color);
    item.text = std::move(text);
    item.fontSize = fontSize;
    item.alignment = TextAlignment::Center;
    item.bold = bold;
    return item;
}

bool rectContains(Vec2 centre, Vec2 size, Vec2 point) {
    return std::abs(point.x - centre.x) <= size.x * 0.5f && std::abs(point.y - centre.y) <= size.y * 0.5f;
}

}  // namespace engine
