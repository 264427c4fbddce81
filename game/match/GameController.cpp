/*
 * Runs a match on state shared through MatchState: sheep wait on lanes, launch, and their goals
 * drain the score bars until one side loses. The two sides share most of the code, since a Side
 * holds member pointers that pick out its lanes, queue, kind and counters. A goal event starts a
 * bar tween, the tween's end runs the win check, and a decided match posts matchOver and then
 * matchDecided. The computer plays side 2 either through a chain of timed routines or from a seat
 * played in a loop. ResetGameplay ends both and has to come before the next match's queues are
 * loaded.
 */
#include "game/match/GameController.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/computer/ComputerOpponent.h"
#include "game/lanes/LaneState.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/MatchObjects.h"
#include "game/match/MatchOutcome.h"
#include "game/match/SheepLauncher.h"
#include "game/match/SheepQueue.h"
#include "game/services/AdioManager.h"
#include "game/services/GameEvents.h"
#include "game/sheep/SheepController.h"

// Ties text names to members. The names are spelled by hand, so renaming a member here leaves its
// text name as it was. The routine name matters inside this code too: LoadingPlayer2Sheep starts
// "GeneratePlayer2Sheep" by that string, and the two spellings have to agree.
void GameController::registerType(engine::TypeRegistry& registry) {
    registry.add<GameController>("GameController")
        .field("selectstage", &GameController::selectstage)
        .field("adioManager", &GameController::adioManager)
        .field("lineParentprefab", &GameController::lineParentprefab)
        .field("ClickedLineObjectRef", &GameController::ClickedLineObjectRef)
        .field("p2_ClickedLineObjectRef", &GameController::p2_ClickedLineObjectRef)
        .field("FullLineHighLighterPrefabRef", &GameController::FullLineHighLighterPrefabRef)
        .field("LineImageRef", &GameController::LineImageRef)
        .field("noSpaceText", &GameController::noSpaceText)
        .field("p2_NoSpaceText", &GameController::p2_NoSpaceText)
        .field("p1_SheepHead", &GameController::p1_SheepHead)
        .field("p1_SheepDownHead", &GameController::p1_SheepDownHead)
        .field("p1_SheepList", &GameController::p1_SheepList)
        .field("p1_sheepLines", &GameController::p1_sheepLines)
        .field("loadSpawnObjPosList", &GameController::loadSpawnObjPosList)
        .field("p2_SheepList", &GameController::p2_SheepList)
        .field("p2_SheepHead", &GameController::p2_SheepHead)
        .field("p2_SheepDownHead", &GameController::p2_SheepDownHead)
        .field("p2_sheepPrefabPos", &GameController::p2_sheepPrefabPos)
        .field("p2_LoadSpawnObjList", &GameController::p2_LoadSpawnObjList)
        .field("p2_sheepLines", &GameController::p2_sheepLines)
        .field("Player1scorevalue", &GameController::Player1scorevalue)
        .field("Player2scorevalue", &GameController::Player2scorevalue)
        .field("Player1ScoreValueText", &GameController::Player1ScoreValueText)
        .field("Player2ScoreValueText", &GameController::Player2ScoreValueText)
        .field("Player1AnimScoreText", &GameController::Player1AnimScoreText)
        .field("Player2AnimScoreText", &GameController::Player2AnimScoreText)
        .field("generateLineParent", &GameController::generateLineParent)
        .field("loadSpawnObjList", &GameController::loadSpawnObjList)
        .field("player1Destroy", &GameController::player1Destroy)
        .field("player2Destroy", &GameController::player2Destroy)
        .field("crackersObjs", &GameController::crackersObjs)
        .field("IsGameover", &GameController::IsGameover)
        .field("Isplayer1PreLoadingisComplete", &GameController::Isplayer1PreLoadingisComplete)
        .field("Isplayer2PreLoadingisComplete", &GameController::Isplayer2PreLoadingisComplete)
        .field("IsAnimStart", &GameController::IsAnimStart)
        .field("P2_IsAnimStart", &GameController::P2_IsAnimStart)
        .field("IsFirstClick", &GameController::IsFirstClick)
        .field("nextLoaddedIndex", &GameController::nextLoaddedIndex)
        .field("p2_NextLoaddedIndex", &GameController::p2_NextLoaddedIndex)
        .method("P1_LoadAllplayer", &GameController::P1_LoadAllplayer)
        .method("P2_LoadAllplayer", &GameController::P2_LoadAllplayer)
        .method("TweenCancle", &GameController::TweenCancle)
        .method("TweenResume", &GameController::TweenResume)
        .method("ResetGameplay", &GameController::ResetGameplay)
        .routine("GeneratePlayer2Sheep", &GameController::GeneratePlayer2Sheep);
}

namespace {

using engine::ObjectRef;
using engine::SceneObject;
namespace part = scene_parts;
using Side = MatchState::Side;
using namespace match_objects;
const Side* const kBothSides[] = {&MatchState::kPlayer1Side, &MatchState::kPlayer2Side};

// The win check waits for the bar's tween to complete, so this is also the delay between a goal
// and the end of the match it decides.
constexpr double kScoreBarSeconds = 1.0;
constexpr double kDropLabelSeconds = 1.0;
constexpr double kRefusedSheepSeconds = 0.2;
// What a side's counter shows when it has lost, and at a match's start.
constexpr const char* kLostCount = "0";
// Counters are compared and reset as text, so this has to stay a plain decimal number.
constexpr const char* kStartCount = "100";
// The computer's next head is the only child of its holder.
constexpr std::size_t kComputerHeadPlace = 0;
const engine::Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kClearWhite{1.0f, 1.0f, 1.0f, 0.0f};

// Lanes that are gone or have no button are passed over, so one broken entry does not stop the
// rest from being switched.
void setTappable(const std::vector<ObjectRef>& lanes, bool tappable) {
    for (const ObjectRef& lane : lanes) {
        SceneObject* object = lane.get();
        if (auto* button = object != nullptr ? object->getComponent<engine::Button>() : nullptr) {
            button->interactable = tappable;
        }
    }
}

// A label that does not hold a decimal number counts as 0.
std::int32_t parseCount(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be the number: "12" gives 12, while "12a" stops before the end and
    // gives 0. A number too large for 32 bits reports an error and also gives 0.
    return error == std::errc() && stop == end ? value : 0;
}

}  // namespace

GameController::GameController() : computer_(std::make_unique<ComputerOpponent>()) {}
// Defined here because the header only forward-declares ComputerOpponent, and unique_ptr needs the
// complete type to delete it.
GameController::~GameController() = default;

// Builds a new queue object for each call. Nothing kept in that object lasts to the next call, so
// whatever the queue must remember has to live outside it.
SheepQueue GameController::queueOf(const Side& side) {
    return SheepQueue(*this, *this, *this, side);
}

bool GameController::computerSeated() const {
    return computer_->seated();
}

void GameController::onCreate() {
    engine::ServiceRegistry& services = world().services();
    // The one controller is offered under three types, so that other code can ask for the match
    // state or the launcher without knowing this class. All three claims keep the first, so a
    // second controller does not take over part of the role.
    services.provide(*this, engine::ServiceRegistry::Claim::keepFirst);
    services.provideAs<MatchState>(*this, engine::ServiceRegistry::Claim::keepFirst);
    services.provideAs<SheepLauncher>(*this, engine::ServiceRegistry::Claim::keepFirst);
    // Only the world's match controller hears the goals.
    if (world().service<GameController>() != this) return;
    // The handler holds a weak reference and tests it on each event, so a goal posted after this
    // controller is gone does nothing.
    const engine::ComponentRef<GameController> self(this);
    services.get<GameEvents>().subscribe(*this, [self](const GameEvent& event) {
        if (event.kind != GameEvent::Kind::goal || !self) return;
        self->ScoreValue(event.scoreBar, event.barFrom, event.barTo);
        self->AnimationScoreText(event.dropLabel, event.points);
    });
}

// ----- Sheep queues ----------------------------------------------------------

void GameController::P1_LoadAllplayer() {
    // Side 1's queue is built in every kind of match. What follows concerns the computer's match
    // alone, where side 2 gets either a seat with a queue of its own or the simple chain of single
    // heads.
    queueOf(kPlayer1Side).build();
    // The stage and level are read from the world's match controller, which may be another object
    // than this one.
    const GameController* match = world().service<GameController>();
    if (match == nullptr || match->selectstage != SelectStage::computer) return;
    if (match->computerPlaysByQueue()) {
        seatComputer();
        return;
    }
    // The head is chosen before the placement that uses it. This first sheep is placed without a
    // wait; the later ones come through GeneratePlayer2Sheep, which waits between the two steps.
    computer_->showNextHead(*this, *this);
    LoadingPlayer2Sheep();
}

void GameController::P2_LoadAllplayer() {
    // A queue left over from an earlier local match goes first, so that every
    // slot holds exactly one head.
    SheepQueue queue = queueOf(kPlayer2Side);
    queue.clearHeads();
    queue.build();
}

void GameController::FindSheepHeadIndex() {
    queueOf(kPlayer1Side).followFrontHead();
}

void GameController::P2_FindSheepHeadIndex() {
    queueOf(kPlayer2Side).followFrontHead();
}

void GameController::SheepSliderLoadingAnimation(ObjectRef refillImage) {
    queueOf(kPlayer1Side).startRefill(refillImage);
}

void GameController::P2_SheepSliderLoadingAnimation(ObjectRef refillImage) {
    queueOf(kPlayer2Side).startRefill(refillImage);
}

void GameController::SetSheepDownHead(ObjectRef sheep, int kind, const std::vector<Sprite>& downHeads) {
    SheepController::SetDownHead(sheep, kind, downHeads);
}

// ----- Launching -------------------------------------------------------------

void GameController::LoadedSheepMoving(ObjectRef sheep, ObjectRef lane) {
    SceneObject* laneObject = lane.get();
    if (laneObject == nullptr) return;
    // The lane's state and its spawn point are looked up separately and either may be missing, so
    // each later use tests its own pointer.
    LaneState* line = lineOf(laneObject);
    const SpawnobjectController* spawnPoint = spawnPointOf(laneObject);
    // Either flag alone blocks the launch. A lane without a spawn point has no flags to read and
    // counts as free.
    const bool occupied = spawnPoint != nullptr && (spawnPoint->IsColidedParentNotSame || spawnPoint->IsTouching);
    if (IsGameover || occupied) {
        world().log().write(" else ");
        if (line != nullptr) {
            // The lane is released at once, while the refused sheep stays in view for another 0.2
            // seconds. The lane's record therefore no longer mentions a sheep that is about to be
            // destroyed.
            line->spawnObj.clear();
            line->isgenerate = false;
        }
        startRoutine(DestroyAfter(sheep, kRefusedSheepSeconds));
        return;
    }
    SceneObject* waiting = sheep.get();
    if (waiting == nullptr) {
        // The waiting sheep is gone: nothing to launch, and the lane is free.
        if (line != nullptr) {
            line->spawnObj.clear();
            line->isgenerate = false;
        }
        return;
    }
    // A lane without a spawn point counts as side 2's.
    const Side& side = MatchState::sideOf(spawnPoint != nullptr ? spawnPoint->parentName : std::string());
    if (side.launchHidesReadyMark) {
        // The mark sits on the refill image in the queue's front slot. The member pointer in
        // side.queue selects which side's slots are searched.
        SceneObject* refill = childOf(slotAt(this->*side.queue, part::kFrontSlot), part::kFrontRefill);
        setShown(childOf(refill, part::kRefillReadyMark), false);
    }
    engine::Vec3 position = waiting->localPosition();
    // The shift is added to where the sheep waits, so it comes on top of the extraOffsetY that
    // GenerateSheep may have applied.
    position.y += side.launchShift;
    waiting->setLocalPosition(position);
    if (line != nullptr) line->isgenerate = false;
    if (adioManager) adioManager->SetAudioClip(SoundClip::launch);
    whiten(*waiting);
    setShown(waiting->find(part::kSheepWaitMark), false);
    SheepController* controller = waiting->getComponent<SheepController>();
    // From here the sheep moves and takes part in physics: the move flag, the collider and the
    // dynamic body belong together. Each part is tested on its own, so a sheep lacking one still
    // gets the others.
    if (controller != nullptr) controller->isMove = true;
    if (auto* box = waiting->getComponent<engine::BoxCollider>()) box->enabled = true;
    if (auto* body = waiting->getComponent<engine::Body>()) body->type = engine::BodyType::Dynamic;
    if (controller != nullptr) {
        startBob(*controller, waiting->find(part::kSheepLeg));
        startBob(*controller, waiting->find(part::kSheepBody));
    }
    setShown(waiting->find(part::kSheepFigure), true);
    // The launched sheep no longer belongs to the lane's waiting list. With isgenerate cleared
    // above, the lane's record is back to its empty state.
    if (line != nullptr) line->spawnObj.clear();
    // A side without computerSide slides its queue after every launch. A side with it slides only
    // when it plays by the queue, a lane is selected and the queue is ready; if one of these
    // fails, the sheep still launches and the queue stays as it is.
    const bool queueMoves =
        !side.computerSide || (playsByQueue(side) && this->*side.selectedLane && this->*side.queueReady);
    if (queueMoves) queueOf(side).slideAndRefill();
}

// Every lookup that can fail is done before the sheep is made, so a failed call leaves the lane
// untouched. The method does not ask whether a sheep already waits there; that decision belongs to
// the caller.
void GameController::GenerateSheep(const Side& side, const ObjectRef& laneRef) {
    SceneObject* lane = laneRef.get();
    if (lane == nullptr || IsGameover) return;

    const std::vector<engine::TemplateRef>& templates = this->*side.templates;
    const int kind = this->*side.kind;
    // The kind reads -1 when the ready head shows a picture the side's list
    // lacks; there is no sheep to make then.
    if (kind < 0 || static_cast<std::size_t>(kind) >= templates.size()) return;
    SceneObject* original = templates[static_cast<std::size_t>(kind)].get();
    SceneObject* spawn = lane->child(part::kLaneSpawnPoint);
    LaneState* laneLines = lane->getComponent<LaneState>();
    if (original == nullptr || spawn == nullptr || laneLines == nullptr) return;

    SceneObject& sheep = lane->world().instantiate(*original, spawn->position());
    // Parenting comes before the local position is set. The spawn point is a child of the same
    // lane, so its local x and y then mean the same place for the sheep, which keeps its own z.
    sheep.setParent(lane);
    const engine::Vec3 spawnLocal = spawn->localPosition();
    sheep.setLocalPosition({spawnLocal.x, spawnLocal.y, sheep.localPosition().z});

    auto* controller = sheep.getComponent<SheepController>();
    if (controller != nullptr) controller->sheepIndex = kind;
    laneLines->spawnObj.push_back(sheep);
    if (controller != nullptr) controller->oldParentNameRef = laneRef;
    // Set after the parenting, so the sheep ends at scale 1 whatever scale the template or the new
    // parent left it with.
    sheep.setLocalScale(engine::Vec3(1.0f));
    if (side.extraOffsetY != 0.0f) {
        engine::Vec3 local = sheep.localPosition();
        local.y += side.extraOffsetY;
        sheep.setLocalPosition(local);
    }
    // Marks the lane as holding a waiting sheep once the sheep is fully placed. A launch, a
    // refusal or DestroyLineChilds clears the mark.
    laneLines->isgenerate = true;
}

void GameController::SliderSheepMovingAnimation() {
    queueOf(kPlayer1Side).slideAndRefill();
}

void GameController::P2_SliderSheepMovingAnimation() {
    queueOf(kPlayer2Side).slideAndRefill();
}

engine::Routine GameController::LineInterctableFalse(const Side& side) {
    // The lanes may outlive this controller: it is looked up again after the wait.
    const engine::ComponentRef<GameController> self(this);
    // The side is held by reference across the wait, so it has to be one of the lasting Side
    // constants and not a temporary. The flag is set along with the buttons, so code that does not
    // go through a button can see the lock too.
    this->*side.lanesLocked = true;
    setTappable(this->*side.lanes, false);
    co_await engine::wait(kLaneLockSeconds);
    if (!self) co_return;
    // The lock ends for any side, but the buttons come back only if a person plays it. That is
    // asked now, after the wait, because it may have changed meanwhile.
    self.get()->*side.lanesLocked = false;
    setTappable(self.get()->*side.lanes, self->personPlays(side));
}

engine::Routine GameController::DestroyAfter(ObjectRef target, double seconds) {
    co_await engine::wait(seconds);
    world().destroy(target);
}

// ----- Computer opponent -----------------------------------------------------

engine::Routine GameController::GeneratePlayer2Sheep() {
    // Tested before a head is shown, so a match that is over starts no further round of the cycle.
    if (const GameController* match = world().service<GameController>(); match == nullptr || match->IsGameover) {
        co_return;
    }
    computer_->showNextHead(*this, *this);
    co_await engine::wait(ComputerOpponent::kWaitSeconds);
    LoadingPlayer2Sheep();
}

engine::Routine GameController::RetryPlayer2Sheep() {
    if (const GameController* match = world().service<GameController>(); match == nullptr || match->IsGameover) {
        co_return;
    }
    // This keeps a full field from being tried again at once: each noFreeLane result starts this
    // routine anew, so attempts come one wait apart until a lane frees or the match ends.
    co_await engine::wait(ComputerOpponent::kWaitSeconds);
    LoadingPlayer2Sheep();
}

void GameController::LoadingPlayer2Sheep() {
    // Each result decides how the cycle goes on. A placed sheep starts a round with a new head,
    // and a full field retries with the same head. The last two results start nothing, so the
    // chain stops until something calls it again.
    switch (computer_->placeNextSheep(*this, *this)) {
        case ComputerOpponent::Placement::placed:
            startRoutine("GeneratePlayer2Sheep");
            break;
        case ComputerOpponent::Placement::noFreeLane:
            startRoutine(RetryPlayer2Sheep());
            break;
        case ComputerOpponent::Placement::notReady:
        case ComputerOpponent::Placement::noSheep:
            break;
    }
}

void GameController::seatComputer() {
    // The queue is built first, so that the seat is taken over slots that already hold their
    // heads. The loop starts last, when there is a seat to play.
    P2_LoadAllplayer();
    computer_->takeSeat(*this, *this);
    startRoutine(PlayComputerSeat());
}

engine::Routine GameController::PlayComputerSeat() {
    // The loop has no exit of its own; stopAllRoutines in ResetGameplay ends it. The wait of zero
    // seconds hands control back between frames, and without it the loop would never return. A
    // seating without a reset in between would leave two loops running.
    for (;;) {
        computer_->playFrame(*this, *this);
        co_await engine::wait(0.0);
    }
}

// ----- Scores, win check and game over ------------------------------------------

void GameController::ScoreValue(ObjectRef scoreBar, float currentFill, float targetFill) {
    // Without a bar there is no tween, and so no win check follows this goal.
    if (!scoreBar) return;
    const engine::ComponentRef<GameController> self(this);
    world()
        .tweens()
        .value(scoreBar, currentFill, targetFill, kScoreBarSeconds)
        .onUpdate([scoreBar](float value) {
            // A goal against a counter below its points takes 0.1 off the bar
            // whatever is left of it; the bar, and the win check that compares
            // bars, keep to 0..1.
            if (engine::Image* image = imageOf(scoreBar.get())) image->fillAmount = std::clamp(value, 0.0f, 1.0f);
        })
        .onComplete([self] {
            // Two goals may have their bars moving at once. Once one of them has decided the
            // match, the completion of the other must not decide it again.
            if (self && !self->IsGameover) self->CheckWin();
        });
}

void GameController::AnimationScoreText(ObjectRef dropLabel, int points) {
    engine::Text* label = textOf(dropLabel.get());
    if (label == nullptr) return;
    dropLabel->setActive(true);
    // The previous fade left the label transparent, so the colour is restored before the new one
    // starts. A drop of 10 points reads "-10".
    label->color = kOpaqueWhite;
    label->text = "-" + std::to_string(points);
    world().tweens().textColor(dropLabel, kClearWhite, kDropLabelSeconds).onComplete([dropLabel] {
        setShown(dropLabel.get(), false);
    });
}

void GameController::CheckWin() {
    engine::Image* bar1 = imageOf(Player1scorevalue.get());
    engine::Image* bar2 = imageOf(Player2scorevalue.get());
    if (bar1 == nullptr || bar2 == nullptr) return;
    // A side whose counter reads "0" has lost, whatever its bar shows: the
    // bars only settle it when both counters read "0" (the emptier bar
    // loses; a tie goes against side 1).
    const bool player1Out = counterReads(kPlayer1Side, kLostCount);
    const bool player2Out = counterReads(kPlayer2Side, kLostCount);
    if (!player1Out && !player2Out) return;
    // With both counters at "0", bars of 0.1 and 0.0 make side 2 the loser, since 0.1 is greater;
    // 0.0 and 0.0 make it side 1. With one counter at "0", that side loses. The bars are compared
    // before the loser's is emptied below.
    const bool player2Lost = player1Out && player2Out ? bar1->fillAmount > bar2->fillAmount : player2Out;
    const Side& loser = player2Lost ? kPlayer2Side : kPlayer1Side;
    // Set before any event goes out, so that listeners already find the match over and no new
    // sheep is generated in the meantime.
    IsGameover = true;
    // There is no null test here: this relies on the loser's scoreBar being one of the two bars
    // checked at the top.
    imageOf((this->*loser.scoreBar).get())->fillAmount = 0.0f;
    const MatchOutcome outcome = MatchOutcome::of(selectstage, player2Lost, world().screen());
    // GameOver posts matchOver, so listeners hear that the match has ended before matchDecided
    // tells them who lost.
    GameOver(outcome.celebrates() ? SoundClip::matchOver : SoundClip::aw);
    GameEvent decided = GameEvent::of(GameEvent::Kind::matchDecided, *this);
    decided.player2Lost = player2Lost;
    world().services().get<GameEvents>().post(decided);
}

bool GameController::counterReads(const Side& side, const char* text) const {
    const engine::Text* counter = textOf((this->*side.counter).get());
    // This is an exact text match, so "00" is not "0". A missing counter matches nothing, and its
    // side cannot lose by it.
    return counter != nullptr && counter->text == text;
}

void GameController::GameOver(SoundClip clip) {
    world().log().write("GAMEOVER");
    // This stops the whole world's tweens, a running refill included. It comes before the
    // matchOver event, so tweens that listeners start in answer are not cancelled with the rest.
    world().tweens().cancelAll();
    if (adioManager) adioManager->SetAudioClip(clip);
    world().services().get<GameEvents>().post(GameEvent::of(GameEvent::Kind::matchOver, *this));
}

void GameController::SetWinngingAndLossingCount(ObjectRef resultLabel, const std::string& text,
                                                const engine::Color& color, ObjectRef counterLabel) {
    if (engine::Text* result = textOf(resultLabel.get())) {
        result->text = text;
        result->color = color;
    }
    // The result text is shown in every kind of match, but the tally counts games against the
    // computer alone.
    if (selectstage != SelectStage::computer) return;
    if (engine::Text* counter = textOf(counterLabel.get())) {
        // "7" becomes "8", and a label without a number counts as 0 and becomes "1".
        const std::int32_t count = parseCount(counter->text);
        // The stored count is a 32-bit integer: it stops at its largest value.
        counter->text = std::to_string(count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count);
    }
}

int GameController::WinningAndLosssingValue(ObjectRef counterLabel) {
    engine::Text* counter = textOf(counterLabel.get());
    if (counter == nullptr) return 0;
    const std::int32_t count = parseCount(counter->text);
    // The parsed number is written back, so the label is left showing the value returned: "007"
    // becomes "7", and text that is no number becomes "0".
    counter->text = std::to_string(count);
    return count;
}

// ----- Match reset -------------------------------------------------------------

void GameController::ResetGameplay() {
    removeChildren(generateLineParent.get());
    for (const ObjectRef& laneImage : LineImageRef) {
        SceneObject* image = laneImage.get();
        const std::size_t count = image != nullptr ? image->childCount() : 0;
        if (count == 0) continue;
        // At most one child goes from each lane image, the last one, and it stays if it bears the
        // kPlayer2 name.
        SceneObject* last = image->child(count - 1);
        if (last->name() != part::kPlayer2) removeNow(last);
    }
    SceneObject* back = slotAt(loadSpawnObjPosList, part::kBackSlot);
    SceneObject* middle = slotAt(loadSpawnObjPosList, part::kMiddleSlot);
    SceneObject* front = slotAt(loadSpawnObjPosList, part::kFrontSlot);
    // Each slot names its head differently, so the lookup has to use the name that belongs to that
    // slot.
    if (back != nullptr) removeNow(back->find(part::kBackHead));
    if (middle != nullptr) removeNow(middle->find(part::kMiddleHead));
    if (front != nullptr) removeNow(front->find(part::kFrontReadyHead));
    // The computer's head is removed only when it is the holder's single child; with any other
    // count the holder is left as it is.
    if (SceneObject* holder = p2_sheepPrefabPos.get(); holder != nullptr && holder->childCount() == 1) {
        removeNow(holder->child(kComputerHeadPlace));
    }
    for (const Side* side : kBothSides) DestroyLineChilds(this->*side->lanes);
    // A refill the tween stop cut short is over too.
    for (const Side* side : kBothSides) {
        this->*side->queueReady = true;
        this->*side->refillFlag = false;
    }
    // This ends the computer's cycle, its retry and the seat's loop. The seat is given up
    // afterwards, so no frame is played on a seat already left.
    stopAllRoutines();
    computer_->leaveSeat();
    for (const Side* side : kBothSides) (this->*side->selectedLane).reset();
    for (const ObjectRef& text : noSpaceText) setShown(text.get(), false);
    // Posted last, so that listeners find the field cleared. IsGameover still has its old value at
    // this point; ResetScore changes it afterwards.
    world().services().get<GameEvents>().post(GameEvent::of(GameEvent::Kind::fieldReset, *this));
}

void GameController::DestroyLineChilds(const std::vector<ObjectRef>& lanes) {
    for (const ObjectRef& lane : lanes) {
        removeChildren(lane.get(), part::kLaneFirstSheep);
        // The spawn point is looked up after the lane's sheep are removed, so the removal has to
        // start past it. Its flags are cleared by hand, because a flag left set would make
        // LoadedSheepMoving refuse the lane's first launch of the next match.
        if (SpawnobjectController* spawnPoint = spawnPointOf(lane.get())) {
            spawnPoint->IsTouching = false;
            spawnPoint->IsColidedParentNotSame = false;
        }
    }
    for (const ObjectRef& lane : lanes) {
        if (LaneState* line = lineOf(lane.get())) {
            line->isgenerate = false;
            line->spawnObj.clear();
        }
    }
}

void GameController::ResetScore(ObjectRef scoreBar, ObjectRef counter, ObjectRef dropLabel) {
    // One call restores the bar, counter and label of a single side, yet clears the whole field
    // and posts fieldReset each time. Calls for both sides therefore have to come before the
    // queues are loaded, or the second would remove side 1's new heads.
    ResetGameplay();
    IsGameover = false;
    if (adioManager) adioManager->AudioSourceStop();
    if (engine::Image* bar = imageOf(scoreBar.get())) bar->fillAmount = 1.0f;
    setText(counter.get(), kStartCount);
    setText(dropLabel.get(), "");
    setShown(dropLabel.get(), false);
    // Both refills, so a local match that ended during side 2's starts the
    // next one full and ready.
    for (const Side* side : kBothSides) queueOf(*side).restoreRefill();
}

void GameController::TweenCancle() {
    world().tweens().cancelAll();
}

void GameController::TweenResume() {
    world().tweens().reset();
}
