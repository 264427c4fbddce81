#include "game/match/SheepQueue.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/lanes/LaneState.h"
#include "game/match/MatchObjects.h"
#include "game/match/SheepLauncher.h"
#include "game/sheep/SheepController.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
namespace part = scene_parts;
using namespace match_objects;

constexpr double kSlideSeconds = 0.3;
const engine::Vec3 kUpsideDown{1.0f, 1.0f, 180.0f};
// A head that slides into the middle slot goes behind the slot's first child.
constexpr std::size_t kHeadPlaceInMiddleSlot = 1;

bool isQueueHead(const SceneObject& object) {
    return object.name().rfind(part::kQueueHeadPrefix, 0) == 0;
}

void removeQueueHeads(SceneObject* parent) {
    if (parent == nullptr) return;
    for (SceneObject* child : parent->children()) {
        if (isQueueHead(*child)) removeNow(child);
    }
}

// The slots nearer the front are drawn larger: a sliding head grows, within
// the slot it leaves, to the size it has in the slot it reaches.
engine::Vec3 growthTowards(const SceneObject& from, const SceneObject& to) {
    const float leaving = from.localScale().x;
    const float ratio = leaving != 0.0f ? to.localScale().x / leaving : 1.0f;
    return engine::Vec3(ratio, ratio, 1.0f);
}

}  // namespace

SheepQueue::SheepQueue(engine::Component& owner, MatchState& match, SheepLauncher& launcher,
                       const MatchState::Side& side)
    : owner_(&owner), match_(&match), launcher_(&launcher), side_(&side) {}

// The queue head a slot shows: a copy of the head template, first among the
// slot's children so that it draws beneath them.
SceneObject* SheepQueue::makeHead(SceneObject* slot, std::size_t index) {
    SceneObject* source = match_->loadSpawnObjList.get();
    if (slot == nullptr || source == nullptr) return nullptr;
    SceneObject& head = owner_->world().instantiate(*source, slot->position());
    head.setParent(slot);
    showRandomKind(*owner_, head, match_->*side_->heads);
    if (side_->upsideDownHeads) head.setLocalEulerAngles(kUpsideDown);
    head.setName(part::kQueueHeadPrefix + std::to_string(index));
    head.setLocalScale(engine::Vec3(1.0f));
    head.setAsFirstSibling();
    return &head;
}

void SheepQueue::build() {
    const std::vector<ObjectRef>& slots = match_->*side_->queue;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SceneObject* head = makeHead(slots[i].get(), i);
        if (head == nullptr || i != part::kFrontSlot) continue;
        SceneObject* container = childOf(slots[i].get(), part::kFrontContainerBelowHead);
        if (container == nullptr) continue;
        head->setParent(container);
        head->setLocalScale(engine::Vec3(1.0f));
        followFrontHead();
    }
}

// Taken out at once because a rebuild in the same frame reads the front slot.
void SheepQueue::clearHeads() {
    for (const ObjectRef& slotRef : match_->*side_->queue) {
        SceneObject* slot = slotRef.get();
        if (slot == nullptr) continue;
        removeQueueHeads(slot);
        removeQueueHeads(slot->find(part::kFrontContainerName));
    }
}

// The kind is stored before the generator runs, because the generator reads it.
void SheepQueue::followFrontHead() {
    MatchState& match = *match_;
    const MatchState::Side& side = *side_;
    SceneObject* readyHead =
        childOf(childOf(slotAt(match.*side.queue, part::kFrontSlot), part::kFrontContainer), part::kContainerReadyHead);
    match.*side.kind = kindOf(match.*side.heads, readyHead);
    const int nextKind = match.*side.kind;
    SceneObject* lane = (match.*side.selectedLane).get();
    LaneState* line = lineOf(lane);
    if (line == nullptr || line->spawnObj.empty()) return;
    SceneObject* waiting = line->spawnObj[0].get();
    const SheepController* sheep = waiting != nullptr ? waiting->getComponent<SheepController>() : nullptr;
    if (sheep == nullptr || sheep->sheepIndex == nextKind) return;
    lane->world().destroy(waiting);
    line->spawnObj.clear();
    // The sheep is made again only while the world has a lane generator.
    engine::World& world = lane->world();
    if (world.service<LaneState>() == nullptr) return;
    if (SheepLauncher* launcher = world.service<SheepLauncher>()) launcher->GenerateSheep(side, lane);
}

void SheepQueue::launchFirstWaiting() {
    const ObjectRef& selectedLane = match_->*side_->selectedLane;
    const LaneState* line = lineOf(selectedLane.get());
    if (line == nullptr || line->spawnObj.empty()) return;
    // Copies: the launch empties the list the sheep came from.
    const ObjectRef sheep = line->spawnObj[0];
    const ObjectRef lane = selectedLane;
    launcher_->LoadedSheepMoving(sheep, lane);
}

// Both moves last as long and start together, so their completions fall in
// one frame, in start order: the front move must look up slot 1's
// "LoadImage1" before the back move brings another head of that name there.
void SheepQueue::slide() {
    const std::vector<ObjectRef>& slots = match_->*side_->queue;
    if (slots.size() < part::kQueueSlots) return;
    const ObjectRef back = slots[part::kBackSlot];
    const ObjectRef middle = slots[part::kMiddleSlot];
    const ObjectRef front = slots[part::kFrontSlot];
    if (!back || !middle || !front) return;
    engine::TweenManager& tweens = owner_->world().tweens();
    if (SceneObject* head = middle->find(part::kMiddleHead)) {
        tweens.scale(head, growthTowards(*middle, *front), kSlideSeconds);
        tweens.move(head, front->position(), kSlideSeconds).onComplete([middle, front] {
            SceneObject* from = middle.get();
            SceneObject* container = childOf(front.get(), part::kFrontContainer);
            SceneObject* moving = from != nullptr ? from->find(part::kMiddleHead) : nullptr;
            if (container == nullptr || moving == nullptr) return;
            moving->setParent(container);
            moving->setLocalScale(engine::Vec3(1.0f));
            SceneObject* launched = container->child(part::kContainerReadyHead);
            if (launched != moving) container->world().destroy(launched);
            if (SceneObject* ready = container->find(part::kMiddleHead)) ready->setName(part::kFrontHead);
        });
    }
    if (SceneObject* head = back->find(part::kBackHead)) {
        tweens.scale(head, growthTowards(*back, *middle), kSlideSeconds);
        tweens.move(head, middle->position(), kSlideSeconds).onComplete([self = *this, back, middle]() mutable {
            SceneObject* from = back.get();
            SceneObject* to = middle.get();
            if (!self.alive() || from == nullptr || to == nullptr) return;
            if (SceneObject* moving = from->find(part::kBackHead)) {
                moving->setParent(to);
                moving->setLocalScale(engine::Vec3(1.0f));
                moving->setSiblingIndex(kHeadPlaceInMiddleSlot);
                moving->setName(part::kMiddleHead);
            }
            self.makeHead(from, part::kBackSlot);
        });
    }
}

void SheepQueue::restoreRefill() {
    SceneObject* refill = childOf(slotAt(match_->*side_->queue, part::kFrontSlot), part::kFrontRefill);
    if (engine::Image* image = imageOf(refill)) image->fillAmount = 1.0f;
    setShown(childOf(refill, part::kRefillReadyMark), true);
}

void SheepQueue::startRefill(const ObjectRef& ring) {
    if (!ring) return;
    // The side refills, not ready, from the launch until the ring ends: set
    // here rather than in the ring's updates, so that a tap before the first
    // of them cannot launch a second sheep and slide the queue twice.
    match_->*side_->refillFlag = true;
    match_->*side_->queueReady = false;
    owner_->world()
        .tweens()
        .value(ring, 1.0f, 0.0f, MatchState::kRefillSeconds)
        .onUpdate([self = *this, ring](float value) mutable {
            if (!self.alive()) return;
            const MatchState::Side& side = *self.side_;
            self.followFrontHead();
            if (engine::Image* image = imageOf(ring.get())) image->fillAmount = value;
            if (side.refillHidesReadyMark) setShown(childOf(ring.get(), part::kRefillReadyMark), false);
        })
        .onComplete([self = *this, ring]() mutable {
            if (!self.alive()) return;
            const MatchState::Side& side = *self.side_;
            self.match_->*side.refillFlag = false;
            self.match_->*side.queueReady = true;
            setShown(childOf(ring.get(), part::kRefillReadyMark), true);
            if (engine::Image* image = imageOf(ring.get())) image->fillAmount = 1.0f;
            if (side.refillDoneLine != nullptr) self.owner_->world().log().write(side.refillDoneLine);
            self.launchFirstWaiting();
        });
}

void SheepQueue::slideAndRefill() {
    if (match_->IsGameover) return;
    slide();
    startRefill(childOf(slotAt(match_->*side_->queue, part::kFrontSlot), part::kFrontRefill));
}
