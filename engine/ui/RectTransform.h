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
    // Kept as the canvas has it when the view is turned half a turn
    // (Screen::halfTurn), with every object under it: a dialog over a
    // turned field.
    bool upright = false;
    // The edge of the screen's safe area the object keeps to, with every
    // object under it: x -1 left, 1 right; y -1 bottom, 1 top; 0 stays as
    // the canvas has it. The object is drawn and tapped moved by as much as
    // that edge lies past the canvas's (inward where the safe area is
    // smaller than the canvas); its own position, which the game reads,
    // stays.
    Vec2 stick{0.0f, 0.0f};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(const Vec2& position);
    // Lower-left and upper-right corners in local space.
    Vec2 localMin() const { return -pivot * size; }
    Vec2 localMax() const { return (Vec2(1.0f) - pivot) * size; }
};

class SceneObject;
struct Screen;
struct LayoutRect;

// Whether the screen shows the object turned half a turn: the view is turned
// and neither the object nor any object above it is marked upright.
bool turnedInView(const Screen& screen, const SceneObject& object);
// A canvas point as the object's layer sees it: the point turned half a turn
// about the canvas centre when turnedInView, else the point itself. The
// mapping is its own inverse, so it serves drawing and tapping alike.
Vec2 viewPoint(bool turned, Vec2 canvasPoint);

// Where the screen shows an object's layer: turned half a turn or not, then
// moved to the safe area's edge its nearest sticking rectangle (the object's
// own or an ancestor's) names. A stick names an edge as the screen shows
// it, so a turned layer that keeps to the top of the canvas keeps to the
// bottom of the screen.
struct ObjectView {
    bool turned = false;
    Vec2 shift{0.0f};

    Vec2 toScreen(Vec2 canvasPoint) const { return viewPoint(turned, canvasPoint) + shift; }
    Vec2 toCanvas(Vec2 screenPoint) const { return viewPoint(turned, screenPoint - shift); }
};
ObjectView viewOf(const Screen& screen, const SceneObject& object);
// How far the safe area's edge in the direction (each component -1, 0 or 1)
// lies past the canvas's edge.
Vec2 stickShift(const LayoutRect& safe, Vec2 direction);

}  // namespace engine
