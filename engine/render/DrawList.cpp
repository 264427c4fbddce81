#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"

namespace engine {

namespace {

float clamp01(float value) {
    // NaN compares false both ways and would survive std::clamp.
    if (!(value > 0.0f)) return 0.0f;
    return std::min(value, 1.0f);
}

// The rectangle of one object, placed on the canvas once for all its items.
struct Placement {
    std::array<Vec2, 4> corners;
    Vec2 size;
    // Layout units on the canvas per local unit of the rectangle's height:
    // what a label's font size is multiplied by.
    float verticalScale;
};

Placement place(const SceneObject& object, const RectTransform& rect, const ObjectView& view) {
    const Mat4 toWorld = object.localToWorld();
    const Vec2 lo = rect.localMin();
    const Vec2 hi = rect.localMax();
    const std::array<Vec2, 4> local{{{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}}};
    Placement p{};
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec4 world = toWorld * glm::vec4(local[i], 0.0f, 1.0f);
        p.corners[i] = view.toScreen(Vec2(world.x, world.y) / kWorldUnitsPerLayoutUnit);
    }
    // Measured from the placed corners, so any mix of rotation and scale
    // through the parents gives the size the rectangle really covers.
    p.size = {glm::length(p.corners[1] - p.corners[0]), glm::length(p.corners[3] - p.corners[0])};
    const glm::vec4 up = toWorld * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    p.verticalScale = glm::length(Vec2(up.x, up.y)) / kWorldUnitsPerLayoutUnit;
    return p;
}

// In a turned view a label whose top would face down the screen is drawn
// half a turn about its own centre, so every text reads upright to the one
// who holds the device, wherever the turn put it.
std::array<Vec2, 4> labelCorners(const std::array<Vec2, 4>& corners, bool turned) {
    const bool upsideDown = (corners[3] - corners[0]).y < 0.0f;
    if (!turned || !upsideDown) return corners;
    return {corners[2], corners[3], corners[0], corners[1]};
}

bool visible(const Placement& p, const Color& color) {
    return color.a > 0.0f && p.size.x > 0.0f && p.size.y > 0.0f;
}

}  // namespace

Color clampedColor(const Color& c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
}

void appendWorld(const World& world, DrawList& list) {
    for (const SceneObject* object : world.ui().shownInDrawingOrder()) {
        const auto* rect = object->getComponent<RectTransform>();
        if (rect == nullptr) continue;
        const auto* image = object->getComponent<Image>();
        const auto* text = object->getComponent<Text>();
        if (image == nullptr && text == nullptr) continue;
        const ObjectView view = viewOf(world.screen(), *object);
        const bool turned = view.turned;
        const Placement p = place(*object, *rect, view);

        if (image != nullptr) {
            DrawItem item;
            item.kind = DrawItem::Kind::Picture;
            item.color = clampedColor(image->color);
            item.fillAmount = clamp01(image->fillAmount);
            if (visible(p, item.color) && item.fillAmount > 0.0f) {
                item.corners = p.corners;
                item.size = p.size;
                item.sprite = image->sprite.name;
                item.fillMethod = image->fillMethod;
                list.push_back(std::move(item));
            }
        }
        if (text != nullptr && !text->text.empty()) {
            DrawItem item;
            item.kind = DrawItem::Kind::Label;
            item.color = clampedColor(text->color);
            item.fontSize = text->fontSize * p.verticalScale;
            if (visible(p, item.color) && item.fontSize > 0.0f) {
                item.corners = labelCorners(p.corners, turned);
                item.size = p.size;
                item.text = text->text;
                item.alignment = text->alignment;
                item.bold = text->bold;
                list.push_back(std::move(item));
            }
        }
    }
}

}  // namespace engine
