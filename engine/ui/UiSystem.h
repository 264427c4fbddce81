// The UI layer of a world: which UI objects are shown and in what order,
// which of them a tap at a canvas point hits, and turning pointer presses
// and releases into button clicks.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/services/Input.h"

namespace engine {

class Button;
class SceneGraph;
class SceneObject;
struct Screen;

// Points are in canvas layout units (origin at the centre, y up); the camera
// sits at the world origin, so a layout point is a world point divided by
// kWorldUnitsPerLayoutUnit. Points are as the screen shows them: in a view
// turned half a turn (Screen::halfTurn), or an object kept to an edge of the
// safe area (RectTransform::stick), a tap hits what is drawn under it.
// Pointers returned here are valid for the current frame only.
class UiSystem {
public:
    // Hits objects of the graph as the screen shows them; both must outlive
    // this.
    UiSystem(SceneGraph& graph, const Screen& screen);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Frame phase 1: each press and each release is resolved to a button once,
    // when it is processed; a release on the button its pointer pressed clicks
    // it at once, so a handler changes what later events hit, never its own tap.
    // It clicks only a button interactable at both; one not interactable at
    // the release is refused instead (Button::refuse).
    void processInput(const std::vector<PointerEvent>& events);

    // Shown objects that carry a rect transform, an image, a label or a button,
    // in drawing order: depth first over the world's roots, each object before
    // its children, siblings in order. Later entries draw on top. Objects being
    // destroyed this frame are left out.
    std::vector<SceneObject*> shownInDrawingOrder() const;

    // The topmost shown object with a rect transform that contains the point
    // and an image or label that receives taps; nullptr when there is none.
    SceneObject* hitTest(Vec2 layoutPoint) const;
    // The button a tap at the point would click: the nearest button on the hit
    // object or above it, if that button is interactable. nullptr when the tap
    // would hit nothing or be absorbed.
    Button* buttonAt(Vec2 layoutPoint) const;
    // Shown buttons whose click bindings name the handler, in drawing order.
    std::vector<Button*> shownButtonsWithHandler(std::string_view handler) const;
    // Where a finger presses to tap the object, in layout units: the centre
    // of its rectangle (its origin when it has none), where the screen shows
    // it (in a view not turned unless one is given). Whatever lies in front
    // still gets the tap.
    static Vec2 tapPoint(const SceneObject& object);
    static Vec2 tapPoint(const SceneObject& object, const Screen& screen);

private:
    // The nearest button on the hit object or above it, interactable or not.
    Button* nearestButton(Vec2 layoutPoint) const;

    struct Press {
        ComponentRef<Button> button;  // none when the press hit no button
        bool interactable = false;    // the button's, at the press
    };
    SceneGraph& graph_;
    const Screen& screen_;
    // What each pointer pressed.
    std::unordered_map<int, Press> pressed_;
};

}  // namespace engine
