#include "game/lanes/LineController.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/lanes/LaneTapRoute.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/lanes/TapFeedback.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "game/ui/UIController.h"

void LineController::registerType(engine::TypeRegistry& registry) {
    registry.add<LineController>("LineController")
        .field("spawnObj", &LineController::spawnObj)
        .field("isgenerate", &LineController::isgenerate)
        .method("LineClick", &LineController::LineClick)
        .method("P2_LineClick", &LineController::P2_LineClick)
        .method("LineRefused", &LineController::LineRefused)
        .method("P2_LineRefused", &LineController::P2_LineRefused);
}

namespace {

using engine::ObjectRef;
using engine::SceneObject;
namespace part = scene_parts;

using Side = MatchState::Side;

constexpr double kFadeSeconds = 0.8;
// The half-lane image is the only child of its side's holder.
constexpr std::size_t kHalfLaneHighlight = 0;
constexpr double kNoSpaceSeconds = 1.0;
const engine::Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kClearWhite{1.0f, 1.0f, 1.0f, 0.0f};

SpawnobjectController* spawnPointOf(const SceneObject& lane) {
    SceneObject* first = lane.child(part::kLaneSpawnPoint);
    return first != nullptr ? first->getComponent<SpawnobjectController>() : nullptr;
}

// Entry 0 of a lane's waiting list, unless that sheep is already gone or
// going: a destroyed sheep must never reach the launcher.
ObjectRef waitingSheep(const LineController& lane) {
    if (lane.spawnObj.empty()) return {};
    SceneObject* sheep = lane.spawnObj.front().get();
    if (sheep == nullptr || sheep->destroyPending()) return {};
    return sheep;
}

using Refusal = TapFeedback::Refusal;

// Why the match will not take a tap on the lane, judged as the match stands
// before the tap plays; none when it takes it (or the match is over, when no
// tap counts and none is answered).
std::optional<Refusal> refusalOf(const GameController& match, const Side& side, const SceneObject& lane) {
    const SpawnobjectController* spawnPoint = spawnPointOf(lane);
    if (match.IsGameover || spawnPoint == nullptr) return std::nullopt;
    if (spawnPoint->IsTouching) return Refusal::occupied;
    if (!(match.*side.queueReady)) return Refusal::refilling;
    return std::nullopt;
}

void answer(engine::World& world, const Side& side, const ObjectRef& laneRef, std::optional<Refusal> refusal) {
    if (!refusal) return;
    if (TapFeedback* feedback = world.service<TapFeedback>()) feedback->answer(side, laneRef, *refusal);
}

// A tap on a lane's button. Online, this device's taps go to the other
// device first and play later, on both at the same frame; its own lane
// lights up at once all the same, so the wait is felt as little as possible,
// and a tap the match will not take is answered at once, on this device only.
void laneTap(LineController& self, const Side& side, const ObjectRef& laneRef) {
    const GameController* match = self.world().service<GameController>();
    const std::optional<Refusal> refusal =
        match != nullptr && laneRef ? refusalOf(*match, side, *laneRef) : std::nullopt;
    LaneTapRoute* route = self.world().service<LaneTapRoute>();
    if (route != nullptr && route->takesTaps()) {
        if (!route->routeTap(side, laneRef)) return;
        self.CreateLineObjAnimation(laneRef->name(), laneRef);
        answer(self.world(), side, laneRef, refusal);
        return;
    }
    self.PlayTap(side, laneRef, true);
    answer(self.world(), side, laneRef, refusal);
}

// A press on a lane while its side's lanes rest after a launch (the button
// is not interactable then). Answered only for the person who plays the
// side on this device: never on the computer's lanes, nor online on the
// other player's.
void refusedTap(LineController& self, const Side& side, const ObjectRef& laneRef) {
    const GameController* match = self.world().service<GameController>();
    if (match == nullptr || match->IsGameover || !match->personPlays(side) || !(match->*side.lanesLocked)) return;
    const LaneTapRoute* route = self.world().service<LaneTapRoute>();
    if (route != nullptr && route->takesTaps() && !route->ownsTaps(side)) return;
    answer(self.world(), side, laneRef, Refusal::locked);
}

}  // namespace

void LineController::PlayTap(const Side& side, const ObjectRef& laneRef, bool highlight) {
    LineController& self = *this;
    GameController* match = self.world().service<GameController>();
    SceneObject* lane = laneRef.get();
    if (match == nullptr || lane == nullptr) return;

    if (highlight) self.CreateLineObjAnimation(lane->name(), laneRef);

    match->IsFirstClick = 1;
    if (UIController* ui = self.world().service<UIController>()) self.world().destroy(ui->handCloneObj);
    ApplyTap(side, laneRef);
}

void LineController::ApplyTap(const Side& side, const ObjectRef& laneRef) {
    LineController& self = *this;
    GameController* match = self.world().service<GameController>();
    SceneObject* lane = laneRef.get();
    if (match == nullptr || lane == nullptr) return;

    SpawnobjectController* spawnPoint = spawnPointOf(*lane);
    LineController* laneLines = lane->getComponent<LineController>();
    if (spawnPoint == nullptr || laneLines == nullptr) return;

    if (!spawnPoint->IsTouching) {
        match->*side.refillFlag = true;
        ObjectRef& selected = match->*side.selectedLane;
        if (selected && selected != laneRef) {
            LineController* previous = selected->getComponent<LineController>();
            if (previous != nullptr && !previous->spawnObj.empty()) {
                self.world().destroy(previous->spawnObj.front());
                previous->spawnObj.clear();
            }
        }
        if (!laneLines->isgenerate || selected != laneRef) match->GenerateSheep(side, laneRef);
        selected = laneRef;
        if (match->*side.queueReady) {
            self.startRoutine(match->LineInterctableFalse(side));
            if (ObjectRef sheep = waitingSheep(*laneLines)) match->LoadedSheepMoving(sheep, laneRef);
        }
    }
    if (spawnPoint->IsColidedParentNotSame) self.startRoutine(self.NoSpaceTextAnim(laneRef));
}

namespace {

// The world's match controller makes the sheep.
void generateSheep(const Side& side, const ObjectRef& laneRef) {
    SceneObject* lane = laneRef.get();
    if (lane == nullptr) return;
    if (GameController* match = lane->world().service<GameController>()) match->GenerateSheep(side, laneRef);
}

// Fades a shown highlight from opaque to clear white, then runs `done`.
void fadeOut(engine::World& world, SceneObject& highlight, std::function<void(SceneObject&)> done) {
    highlight.getComponent<engine::Image>()->color = kOpaqueWhite;
    const ObjectRef ref = highlight;
    world.tweens().imageColor(ref, kClearWhite, kFadeSeconds).onComplete([ref, done = std::move(done)] {
        if (SceneObject* target = ref.get()) done(*target);
    });
}

}  // namespace

void LineController::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::takeOver);
    world().services().provideAs<LaneState>(*this, engine::ServiceRegistry::Claim::takeOver);
}

void LineController::LineClick(const ObjectRef& lane) {
    laneTap(*this, MatchState::kPlayer1Side, lane);
}
void LineController::P2_LineClick(const ObjectRef& lane) {
    laneTap(*this, MatchState::kPlayer2Side, lane);
}
void LineController::LineRefused(const ObjectRef& lane) {
    refusedTap(*this, MatchState::kPlayer1Side, lane);
}
void LineController::P2_LineRefused(const ObjectRef& lane) {
    refusedTap(*this, MatchState::kPlayer2Side, lane);
}
void LineController::GeneratePlayer1Sheep(const ObjectRef& lane) {
    generateSheep(MatchState::kPlayer1Side, lane);
}
void LineController::GeneratePlayer2Sheep(const ObjectRef& lane) {
    generateSheep(MatchState::kPlayer2Side, lane);
}

engine::Routine LineController::NoSpaceTextAnim(ObjectRef lane) {
    if (!lane) co_return;
    const std::string laneName = lane->name();
    const SpawnobjectController* spawnPoint = spawnPointOf(*lane);
    const bool player2 = spawnPoint != nullptr && spawnPoint->parentName == part::kPlayer2;

    // The match controller is looked up again after every wait: the lists
    // may have changed, or the controller may be gone.
    for (std::size_t i = 0;; ++i) {
        GameController* match = world().service<GameController>();
        if (match == nullptr || i >= match->noSpaceText.size()) co_return;
        const ObjectRef entry = match->noSpaceText[i];
        if (!entry || entry->name() != laneName) continue;
        ObjectRef text = entry;
        if (player2) text = i < match->p2_NoSpaceText.size() ? match->p2_NoSpaceText[i] : ObjectRef();
        if (!text) continue;
        text->setActive(true);
        co_await engine::wait(kNoSpaceSeconds);
        if (text) text->setActive(false);
    }
}

void LineController::CreateLineObjAnimation(const std::string& laneName, const ObjectRef& lane) {
    GameController* match = world().service<GameController>();
    if (match == nullptr) return;
    SceneObject* laneImage = nullptr;
    for (const ObjectRef& image : match->LineImageRef) {
        if (image && image->name() == laneName) laneImage = image.get();
    }
    if (laneImage == nullptr) return;
    engine::World& world = this->world();

    if (match->twoPlayers()) {
        const SceneObject* sideRoot = lane && lane->parent() != nullptr ? lane->parent()->parent() : nullptr;
        const bool player2 = sideRoot != nullptr && sideRoot->name() == part::kPlayer2;
        SceneObject* holder = laneImage->find(player2 ? part::kPlayer2 : part::kPlayer1);
        SceneObject* highlight = holder != nullptr ? holder->child(kHalfLaneHighlight) : nullptr;
        if (highlight == nullptr) return;
        if (player2) world.log().write(highlight->name());
        auto* image = highlight->getComponent<engine::Image>();
        if (image == nullptr) return;
        if (UIController* ui = world.service<UIController>()) image->sprite = ui->halfLineSprite;
        // One half-lane image per side and lane: a repeated tap restarts its
        // fade instead of stacking a second one.
        if (highlight->shown()) world.tweens().cancel(highlight->ref());
        highlight->setActive(true);
        fadeOut(world, *highlight, [](SceneObject& done) { done.setActive(false); });
        return;
    }

    const SceneObject* original = match->FullLineHighLighterPrefabRef.get();
    if (original == nullptr || original->getComponent<engine::Image>() == nullptr) return;
    SceneObject& copy = world.instantiate(*original, original->localPosition());
    copy.setParent(laneImage, false);
    copy.setActive(true);
    fadeOut(world, copy, [](SceneObject& done) {
        done.setActive(false);
        done.world().destroy(done);
    });
}
