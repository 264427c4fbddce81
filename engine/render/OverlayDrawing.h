// Draw items for the engine's own overlays, which are laid out straight in
// canvas layout units (origin at the centre, y up) rather than as scene
// objects: upright rectangles given by their centre and size.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// The picture stretched over the rectangle, tinted by colour.
DrawItem overlayPicture(std::string sprite, Vec2 centre, Vec2 size, Color color);
// A label laid out in the rectangle.
DrawItem overlayLabel(std::string text, Vec2 centre, Vec2 size, float fontSize, Color color, bool bold);
// Edges count as inside.
bool rectContains(Vec2 centre, Vec2 size, Vec2 point);

}  // namespace engine
