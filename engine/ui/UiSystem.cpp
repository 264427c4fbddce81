/*
 * Turns a point on the screen into the UI object shown there, and pointer presses and releases
 * into button clicks. Hit testing and the handler search share one depth-first walk of the scene
 * graph; hit testing reads that list backwards, so the object drawn last wins, and then climbs the
 * parents to the nearest button. A screen point is mapped back through each object's view before
 * it meets the object's world transform, and tapPoint runs the same steps forwards. What each
 * pointer pressed is the only state kept between calls.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/SceneGraph.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

bool carriesUi(const SceneObject& object) {
    return object.getComponent<RectTransform>() != nullptr || object.getComponent<Image>() != nullptr ||
           object.getComponent<Text>() != nullptr || object.getComponent<Button>() != nullptr;
}

void collectShown(SceneObject& object, std::vector<SceneObject*>& out) {
    // Returning before the children are visited drops the whole subtree, whatever the children's
    // own active flags say.
    if (!object.activeSelf() || object.destroyPending()) return;
    // An object with no UI component is left out of the list, but its children are still visited.
    if (carriesUi(object)) out.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i) collectShown(*object.child(i), out);
}

// Either an image or a label that receives taps is enough. An object with neither, even one with a
// button, lets the tap fall to what lies behind it.
bool receivesTaps(const SceneObject& object) {
    const Image* image = object.getComponent<Image>();
    const Text* text = object.getComponent<Text>();
    return (image != nullptr && image->receivesTaps) || (text != nullptr && text->receivesTaps);
}

// The camera looks straight down the z axis, so a tap hits the rectangle's
// projection onto the xy plane: solve origin + u·xAxis + v·yAxis = point in x
// and y for the local (u, v). This takes the inverse of the object's
// transform without needing its z part, and a rectangle seen edge-on (no
// projected area) is never hit.
bool rectContains(const SceneObject& object, const RectTransform& rect, Vec2 worldPoint) {
    const Mat4 toWorld = object.localToWorld();
    const Vec2 origin(toWorld[3]);
    const Vec2 xAxis(toWorld[0]);
    const Vec2 yAxis(toWorld[1]);
    // Cramer's rule: with xAxis (2, 0), yAxis (0, 2) and d (50, 20), det is 4, u is 100 / 4 = 25
    // and v is 40 / 4 = 10.
    const float det = xAxis.x * yAxis.y - yAxis.x * xAxis.y;
    if (det == 0.0f) return false;
    const Vec2 d = worldPoint - origin;
    const float u = (d.x * yAxis.y - yAxis.x * d.y) / det;
    const float v = (xAxis.x * d.y - d.x * xAxis.y) / det;
    const Vec2 min = rect.localMin();
    const Vec2 max = rect.localMax();
    // Written so that a NaN from a nearly flat rectangle reads as a miss.
    return u >= min.x && u <= max.x && v >= min.y && v <= max.y;
}

}  // namespace

UiSystem::UiSystem(SceneGraph& graph, const Screen& screen) : graph_(graph), screen_(screen) {}
UiSystem::~UiSystem() = default;

void UiSystem::processInput(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& event : events) {
        Button* button = nearestButton(event.position);
        if (event.kind == PointerEvent::Kind::Press) {
            // A press that hits no button is stored too, so it replaces whatever this pointer
            // pressed before.
            pressed_[event.pointer] = Press{ComponentRef<Button>(button), button != nullptr && button->interactable};
            continue;
        }
        const auto it = pressed_.find(event.pointer);
        if (it == pressed_.end()) continue;  // a release without a press
        // Copied out because erasing the entry ends the life of what the iterator points to.
        const Press press = it->second;
        pressed_.erase(it);
        // The null test is needed: a press and a release that both miss would otherwise compare
        // equal.
        if (button == nullptr || button != press.button.get()) continue;
        // The state at the release decides first. A button that became interactable only after the
        // press is neither clicked nor refused.
        if (!button->interactable) {
            button->refuse();
        } else if (press.interactable) {
            button->click();
        }
    }
}

std::vector<SceneObject*> UiSystem::shownInDrawingOrder() const {
    std::vector<SceneObject*> list;
    for (SceneObject* root : graph_.roots()) collectShown(*root, list);
    return list;
}

SceneObject* UiSystem::hitTest(Vec2 layoutPoint) const {
    const std::vector<SceneObject*> shown = shownInDrawingOrder();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        SceneObject& object = **it;
        const RectTransform* rect = object.getComponent<RectTransform>();
        if (rect == nullptr || !receivesTaps(object)) continue;
        // The view is worked out for each object, since upright and stick can differ from one to
        // the next.
        const Vec2 worldPoint = viewOf(screen_, object).toCanvas(layoutPoint) * kWorldUnitsPerLayoutUnit;
        if (rectContains(object, *rect, worldPoint)) return &object;
    }
    return nullptr;
}

Button* UiSystem::buttonAt(Vec2 layoutPoint) const {
    Button* button = nearestButton(layoutPoint);
    return button != nullptr && button->interactable ? button : nullptr;
}

Button* UiSystem::nearestButton(Vec2 layoutPoint) const {
    // Only the topmost hit is followed upwards. If no button is found there, the objects behind it
    // are not tried.
    for (SceneObject* object = hitTest(layoutPoint); object != nullptr; object = object->parent()) {
        if (Button* button = object->getComponent<Button>()) return button;
    }
    return nullptr;
}

std::vector<Button*> UiSystem::shownButtonsWithHandler(std::string_view handler) const {
    std::vector<Button*> found;
    for (SceneObject* object : shownInDrawingOrder()) {
        for (Button* button : object->getComponents<Button>()) {
            if (button->hasHandler(handler)) found.push_back(button);
        }
    }
    return found;
}

Vec2 UiSystem::tapPoint(const SceneObject& object) {
    return tapPoint(object, Screen{});
}

Vec2 UiSystem::tapPoint(const SceneObject& object, const Screen& screen) {
    const auto* rect = object.getComponent<RectTransform>();
    // With pivot (0, 0) and size (100, 40) the corners are (0, 0) and (100, 40), so the centre is
    // (50, 20).
    const Vec2 centre = rect != nullptr ? (rect->localMin() + rect->localMax()) * 0.5f : Vec2(0.0f);
    const glm::vec4 point = object.localToWorld() * glm::vec4(centre, 0.0f, 1.0f);
    return viewOf(screen, object).toScreen(Vec2(point.x, point.y) / kWorldUnitsPerLayoutUnit);
}

}  // namespace engine
