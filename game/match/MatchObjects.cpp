/*
 * Looks up parts of the field's scene objects and makes small changes to them, passing a missing
 * object along as null. The lookups build on one another: a lane leads to its spawn point through
 * childOf, and a head to its kind through imageOf. Showing a kind writes a picture into the head's
 * image, and kindOf later recovers the number by searching for that picture, so both need the same
 * picture list.
 */
#include "game/match/MatchObjects.h"

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/lanes/LaneState.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/services/GameEvents.h"
#include "game/sheep/SheepController.h"

namespace match_objects {

using engine::SceneObject;
namespace part = scene_parts;

namespace {
const engine::Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

SceneObject* childOf(SceneObject* object, std::size_t index) {
    return object != nullptr ? object->child(index) : nullptr;
}

// Null for an index past the end as well as for an empty reference, so a shorter slot list needs
// no check by the caller.
SceneObject* slotAt(const std::vector<engine::ObjectRef>& slots, std::size_t index) {
    return index < slots.size() ? slots[index].get() : nullptr;
}

engine::Image* imageOf(SceneObject* object) {
    return object != nullptr ? object->getComponent<engine::Image>() : nullptr;
}

engine::Text* textOf(SceneObject* object) {
    return object != nullptr ? object->getComponent<engine::Text>() : nullptr;
}

void setShown(SceneObject* object, bool shown) {
    if (object != nullptr) object->setActive(shown);
}

void setText(SceneObject* object, const std::string& text) {
    if (engine::Text* label = textOf(object)) label->text = text;
}

LaneState* lineOf(SceneObject* lane) {
    return lane != nullptr ? lane->getComponent<LaneState>() : nullptr;
}

SpawnobjectController* spawnPointOf(SceneObject* lane) {
    SceneObject* point = childOf(lane, part::kLaneSpawnPoint);
    return point != nullptr ? point->getComponent<SpawnobjectController>() : nullptr;
}

// The kind is not stored on the head but read back from its picture. With pictures A, B, A, a head
// given kind 2 therefore reads back as 0.
int kindOf(const std::vector<engine::Sprite>& pictures, SceneObject* head) {
    const engine::Image* image = imageOf(head);
    if (image == nullptr) return -1;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == image->sprite) return static_cast<int>(i);
    }
    return -1;
}

void showRandomKind(engine::Component& sender, SceneObject& head, const std::vector<engine::Sprite>& pictures) {
    // Returns before the draw, so an empty list uses up no random number and posts no event.
    if (pictures.empty()) return;
    engine::World& world = sender.world();
    const auto* rect = head.getComponent<engine::RectTransform>();
    const float base = rect != nullptr ? rect->size.x : 0.0f;
    // The draw serves as an index unchecked, so the upper bound has to be exclusive: three
    // pictures allow 0, 1 or 2.
    const int kind = world.random().Range(0, static_cast<int>(pictures.size()));
    if (engine::Image* image = head.getComponent<engine::Image>())
        image->sprite = pictures[static_cast<std::size_t>(kind)];
    // Posted even when the head has no image to change.
    GameEvent shown = GameEvent::of(GameEvent::Kind::headShown, sender);
    shown.head = head;
    shown.headKind = kind;
    shown.headBase = base;
    world.services().get<GameEvents>().post(shown);
}

void whiten(SceneObject& sheep) {
    for (const char* name : {part::kSheepHead, part::kSheepLeg, part::kSheepBody}) {
        if (engine::Image* image = imageOf(sheep.find(name))) image->color = kOpaqueWhite;
    }
}

void startBob(SheepController& sheep, SceneObject* part) {
    if (part != nullptr) sheep.SheepAnimation(part);
}

void removeNow(SceneObject* object) {
    if (object == nullptr) return;
    object->setActive(false);
    object->world().destroyDetached(object);
}

void removeChildren(SceneObject* parent, std::size_t from) {
    if (parent == nullptr) return;
    // Walks a copy, because each removal takes a child out of the parent. The indices stay those
    // of the original order: with three children and from = 1, the second and third go.
    const std::vector<SceneObject*> children = parent->children();
    for (std::size_t i = from; i < children.size(); ++i) removeNow(children[i]);
}

}  // namespace match_objects
