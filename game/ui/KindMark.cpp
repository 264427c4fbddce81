/*
 * Sizes a queue head for its kind and sets up the mark on its first child. Both follow from the
 * base size given to show, while the side the mark hangs on follows from the head's current
 * picture, so that picture must be set before the call.
 */
#include "game/ui/KindMark.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/SceneParts.h"

namespace {

// The size the scene's heads and marks are authored at.
constexpr float kAuthoredHead = 100.0f;
// The mark hangs over the head's lower edge, where the slot's ring is.
constexpr float kMarkDrop = 46.0f;
const engine::Vec3 kHalfTurn{0.0f, 0.0f, 180.0f};

}  // namespace

void KindMark::registerType(engine::TypeRegistry& registry) {
    registry.add<KindMark>("KindMark")
        .field("marks", &KindMark::marks)
        .field("headSizes", &KindMark::headSizes)
        .field("turnedPictures", &KindMark::turnedPictures);
}

void KindMark::show(int kind, float base) {
    // A kind needs an entry in both lists; one covered by only the longer list counts as unknown.
    const bool known =
        kind >= 0 && static_cast<std::size_t>(kind) < marks.size() && static_cast<std::size_t>(kind) < headSizes.size();
    const float scale = base / kAuthoredHead;
    // With base 50 the scale is 0.5, so a listed size of 120 gives a head of 60.
    const float size = known ? headSizes[static_cast<std::size_t>(kind)] * scale : base;
    if (auto* rect = object().getComponent<engine::RectTransform>()) rect->size = engine::Vec2(size, size);

    engine::SceneObject* mark = object().child(scene_parts::kHeadKindMark);
    if (mark == nullptr) return;
    // Also hides a mark left showing by an earlier call.
    mark->setActive(known);
    if (!known) return;
    if (auto* image = mark->getComponent<engine::Image>()) image->sprite = marks[static_cast<std::size_t>(kind)];
    const auto* head = object().getComponent<engine::Image>();
    const bool turned = head != nullptr &&
                        std::find(turnedPictures.begin(), turnedPictures.end(), head->sprite) != turnedPictures.end();
    // At base 50 the mark sits 23 units from the head's origin, above for a turned picture and
    // below otherwise.
    mark->setLocalPosition(engine::Vec3(0.0f, (turned ? kMarkDrop : -kMarkDrop) * scale, 0.0f));
    mark->setLocalEulerAngles(turned ? kHalfTurn : engine::Vec3(0.0f));
    mark->setLocalScale(engine::Vec3(scale, scale, 1.0f));
}
