/*
 * Shows side 2's next head, turns it into a walking sheep, and holds the seat from which a
 * strategy plays that side. showNextHead must come first: it sets the flag without which
 * placeNextSheep refuses. The placement then picks a free spawn point at random and swaps the head
 * for a sheep of its kind. Apart from this, takeSeat builds the seat, playFrame drives it and
 * leaveSeat drops it. Heads, lists and the flag live in the caller's MatchState, and random draws
 * come from the world's generator.
 */
#include "game/computer/ComputerOpponent.h"

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/computer/ComputerSeat.h"
#include "game/computer/StrategyFactory.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/MatchObjects.h"
#include "game/sheep/SheepController.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
namespace part = scene_parts;
using namespace match_objects;

// The computer's sheep starts this far behind its spawn point.
constexpr float kSheepShift = 67.0f;
constexpr float kHeadSize = 50.0f;
// The computer's next head is the only child of its holder.
constexpr std::size_t kHeadPlace = 0;

// The spawn points of side 2 that no sheep overlaps, in lane order.
void findFreeSpawnPoints(MatchState& match) {
    match.templist.clear();
    for (const ObjectRef& lane : match.p2_sheepLines) {
        SceneObject* point = childOf(lane.get(), part::kLaneSpawnPoint);
        const auto* spawnPoint = point != nullptr ? point->getComponent<SpawnobjectController>() : nullptr;
        // Lanes without a usable spawn point are skipped too, so an index into templist is not a
        // lane number.
        if (spawnPoint != nullptr && !spawnPoint->IsTouching) match.templist.push_back(point);
    }
}

// A copy of the kind's sheep at the spawn point, in the point's lane, made to
// walk at once (its bob starts later).
SceneObject& placeWalking(SceneObject& source, SceneObject& point, int kind) {
    SceneObject* lane = point.parent();
    SceneObject& sheep = point.world().instantiate(source, point.position());
    sheep.setParent(lane);
    sheep.setLocalScale(engine::Vec3(1.0f));
    engine::Vec3 position = sheep.localPosition();
    // Added once the sheep is under its lane, so the shift counts in the lane's local units: a
    // local y of 10 becomes 77.
    position.y += kSheepShift;
    sheep.setLocalPosition(position);
    whiten(sheep);
    SheepController* controller = sheep.getComponent<SheepController>();
    if (controller != nullptr) controller->isMove = true;
    if (auto* box = sheep.getComponent<engine::BoxCollider>()) box->enabled = true;
    setShown(sheep.find(part::kSheepWaitMark), false);
    if (controller != nullptr) {
        controller->oldParentNameRef = lane;
        controller->sheepIndex = kind;
    }
    return sheep;
}

void startWalkBob(SceneObject& sheep) {
    SheepController* controller = sheep.getComponent<SheepController>();
    if (controller == nullptr) return;
    startBob(*controller, sheep.find(part::kSheepBody));
    startBob(*controller, sheep.find(part::kSheepLeg));
}

}  // namespace

ComputerOpponent::ComputerOpponent() = default;
ComputerOpponent::~ComputerOpponent() = default;

void ComputerOpponent::showNextHead(engine::Component& owner, MatchState& match) {
    SceneObject* holder = match.p2_sheepPrefabPos.get();
    SceneObject* source = match.loadSpawnObjList.get();
    if (holder != nullptr && source != nullptr) {
        SceneObject& head = owner.world().instantiate(*source, holder->position());
        head.setParent(holder);
        if (auto* rect = head.getComponent<engine::RectTransform>()) rect->size = engine::Vec2(kHeadSize, kHeadSize);
        showRandomKind(owner, head, match.p2_SheepHead);
        head.setLocalScale(engine::Vec3(1.0f));
    }
    // Set even when no head could be made; placeNextSheep judges the head itself by its kind.
    match.Isplayer2PreLoadingisComplete = true;
}

ComputerOpponent::Placement ComputerOpponent::placeNextSheep(engine::Component& owner, MatchState& match) {
    // Cleared before the readiness check, so an early return leaves no points from an earlier
    // call.
    match.templist.clear();
    if (!match.Isplayer2PreLoadingisComplete) return Placement::notReady;
    findFreeSpawnPoints(match);
    if (match.templist.empty()) return Placement::noFreeLane;
    engine::World& world = owner.world();
    // Range must exclude its upper end: three free points allow picks 0 to 2. The draw is spent
    // even if the placement then ends in noSheep.
    const int pick = world.random().Range(0, static_cast<int>(match.templist.size()));
    SceneObject* point = match.templist[static_cast<std::size_t>(pick)].get();
    SceneObject* head = childOf(match.p2_sheepPrefabPos.get(), kHeadPlace);
    const int kind = kindOf(match.p2_SheepHead, head);
    // The head's kind indexes p2_SheepList, so both lists must number the kinds alike. With three
    // sheep, 0 to 2 pass, while -1 or 3 gives noSheep.
    if (kind < 0 || static_cast<std::size_t>(kind) >= match.p2_SheepList.size()) return Placement::noSheep;
    SceneObject* source = match.p2_SheepList[static_cast<std::size_t>(kind)].get();
    if (source == nullptr) return Placement::noSheep;
    SceneObject& sheep = placeWalking(*source, *point, kind);
    // Removed only after its sheep exists, so a refused placement keeps the head for the next try.
    world.destroy(head);
    startWalkBob(sheep);
    return Placement::placed;
}

void ComputerOpponent::takeSeat(engine::Component& owner, MatchState& match) {
    engine::Random& random = owner.world().random();
    // Drawn in its own statement because the operands of | have no fixed order, which would make
    // the seed vary between compilers. It is 64 bits wide so the shift by 32 is defined: draws 1
    // and 2 give 4294967298.
    const std::uint64_t high = random.nextU32();
    const std::uint64_t seed = high << 32U | random.nextU32();
    // Taking a seat again replaces the earlier one, with a strategy made for the level set at that
    // moment.
    seat_ = std::make_unique<ComputerSeat>(MatchState::kPlayer2Side, makeComputerStrategy(match.computerLevel, seed));
}

void ComputerOpponent::playFrame(engine::Component& owner, MatchState& match) {
    // Without a seat the frame passes with nothing done, so this may be called before takeSeat or
    // after leaveSeat.
    if (seat_ != nullptr) seat_->playFrame(match, owner.world());
}

void ComputerOpponent::leaveSeat() {
    seat_.reset();
}
