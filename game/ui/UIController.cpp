#include "game/ui/UIController.h"

#include <cstddef>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AppServices.h"
#include "engine/services/Input.h"
#include "engine/services/SettingsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/match/ComputerLevel.h"
#include "game/match/GameController.h"
#include "game/online/OnlineLink.h"
#include "game/services/AdioManager.h"
#include "game/services/AdmobManager.h"
#include "game/services/GameEvents.h"
#include "game/services/StackManager.h"
#include "game/ui/BackKeyTaker.h"
#include "game/ui/HowToCard.h"
#include "game/ui/KindMark.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;

namespace part = scene_parts;

constexpr std::size_t kHandPathPoints = 5;
constexpr std::size_t kEmojiPathPoints = 8;
// A Catmull-Rom path needs two steering points around at least two points
// to travel between.
constexpr std::size_t kMinPathPoints = 4;
constexpr double kHandSpeed = 0.8;
constexpr double kEmojiSpeed = 1.2;
constexpr double kRingSeconds = 0.8;
constexpr double kEmojiFadeSeconds = 2.0;
const Vec3 kHandRotation{0.0f, 0.0f, 20.0f};
const Vec3 kRingScale{1.5f};
const engine::Color kWinColor{0.0f, 0.4f, 0.0f, 1.0f};
// Far above 1 on purpose: the label renderer clamps it to a plain red.
const engine::Color kLossColor{255.0f, 0.0f, 0.0f, 1.0f};
constexpr const char* kWinText = "Win";
constexpr const char* kLossText = "Loss";

// What the exit prompt asks, and the line under it, where it opens.
struct ExitPromptText {
    const char* question;
    const char* detail;
};
constexpr ExitPromptText kLeaveGame{"Leave the game?", "Your wins and losses are kept."};
constexpr ExitPromptText kLeaveMatch{"Leave the match?", "This match will not count."};
constexpr ExitPromptText kLeaveEndedMatch{"Leave the match?", "Back to the home screen."};
constexpr ExitPromptText kLeaveOnlineMatch{"Leave the match?", "It counts as a loss."};
const Vec3 kFacingSide1{0.0f};
const Vec3 kFacingSide2{0.0f, 0.0f, 180.0f};

bool isShown(const ObjectRef& object) {
    return object && object->shown();
}

void setShown(const ObjectRef& object, bool active) {
    if (object) object->setActive(active);
}

engine::Image* imageOf(const SceneObject* object) {
    return object != nullptr ? object->getComponent<engine::Image>() : nullptr;
}

// The stack outlives every manager, so openings are recorded even without
// one; only the log lines need a manager.
void pushPanel(engine::World& world, const ObjectRef& panel) {
    if (StackManager* stack = world.service<StackManager>()) {
        stack->Push(panel);
    } else {
        StackManager::stackOf(world).push_back(panel);
    }
}

void popPanel(engine::World& world) {
    std::vector<ObjectRef>& entries = StackManager::stackOf(world);
    if (StackManager* stack = world.service<StackManager>()) {
        stack->Pop();
    } else if (!entries.empty()) {
        entries.pop_back();
    }
}

ObjectRef peekPanel(engine::World& world) {
    if (StackManager* stack = world.service<StackManager>()) return stack->Peek();
    const std::vector<ObjectRef>& entries = StackManager::stackOf(world);
    return entries.empty() ? ObjectRef() : entries.back();
}

std::vector<Vec3>& emojiPath(engine::World& world) {
    return world.services().get<EmojiPath>().path;
}

// The world positions of the first `count` points (fewer when the scene
// gives fewer; a missing point is skipped).
std::vector<Vec3> worldPoints(const std::vector<ObjectRef>& points, std::size_t count) {
    std::vector<Vec3> result;
    for (std::size_t i = 0; i < points.size() && i < count; ++i) {
        if (points[i]) result.push_back(points[i]->position());
    }
    return result;
}

void setCounterText(engine::World& world, const ObjectRef& label, const char* key) {
    if (!label) return;
    if (auto* text = label->getComponent<engine::Text>()) text->text = std::to_string(world.settings().getInt(key, 0));
}

void setText(SceneObject* object, const std::string& text) {
    if (auto* label = object != nullptr ? object->getComponent<engine::Text>() : nullptr) label->text = text;
}

// The boxes of the win and loss counts are the counters' parents.
void showCounterBoxes(const UIController& ui, bool shown) {
    for (const ObjectRef* label :
         {&ui.player1WinningCount, &ui.player1LossingCount, &ui.player2LossingCount, &ui.player2WinningCount}) {
        SceneObject* object = label->get();
        if (SceneObject* box = object != nullptr ? object->parent() : nullptr) box->setActive(shown);
    }
}

// One side's result label and counts, and the settings keys the counts are
// stored under, side 1 first.
struct ResultSide {
    bool player1;
    ObjectRef UIController::*result;
    ObjectRef UIController::*winningCount;
    ObjectRef UIController::*lossingCount;
    const char* winningKey;
    const char* lossingKey;
};
const ResultSide kResultSides[] = {
    {true, &UIController::player1LossAndWinText, &UIController::player1WinningCount, &UIController::player1LossingCount,
     "player1WinningCount", "player1LossingCount"},
    {false, &UIController::player2LossAndWinText, &UIController::player2WinningCount,
     &UIController::player2LossingCount, "player2WinningCount", "player2LossingCount"},
};

// The player's own win and loss counts against each level, stored beside
// the counts of every match against the computer.
struct LevelCountKeys {
    ComputerLevel level;
    const char* winningKey;
    const char* lossingKey;
};
constexpr LevelCountKeys kLevelCountKeys[] = {
    {ComputerLevel::easy, "easyWinningCount", "easyLossingCount"},
    {ComputerLevel::normal, "normalWinningCount", "normalLossingCount"},
    {ComputerLevel::hard, "hardWinningCount", "hardLossingCount"},
};

// Between the computer's name and its level on the win screen's plate.
constexpr const char* kLevelSeparator = " \u00b7 ";

// What side 2's plate says: the computer with the level it played, or the
// second player.
std::string side2Name(const GameController& match) {
    if (match.selectstage != SelectStage::computer) return part::kPlayer2;
    return std::string(part::kComputerName) + kLevelSeparator + std::string(computerLevelLabel(match.computerLevel));
}

// Whether the tutorial hand may take its next step.
bool handMayRun(engine::World& world) {
    const GameController* match = world.service<GameController>();
    return match != nullptr && match->IsFirstClick == 0;
}

}  // namespace

void UIController::registerType(engine::TypeRegistry& registry) {
    registry.add<UIController>("UIController")
        .field("adioManager", &UIController::adioManager)
        .field("scoreCanvasRef", &UIController::scoreCanvasRef)
        .field("homePanal", &UIController::homePanal)
        .field("gamePlayPanal", &UIController::gamePlayPanal)
        .field("pausePanal", &UIController::pausePanal)
        .field("winPanal", &UIController::winPanal)
        .field("exitPanal", &UIController::exitPanal)
        .field("soundOff", &UIController::soundOff)
        .field("soundOn", &UIController::soundOn)
        .field("homePanalSoundBtton", &UIController::homePanalSoundBtton)
        .field("pausePanalSoundButton", &UIController::pausePanalSoundButton)
        .field("SoundToggle", &UIController::SoundToggle)
        .field("soundGetString", &UIController::soundGetString)
        .field("emojipanal", &UIController::emojipanal)
        .field("emojiPrefab", &UIController::emojiPrefab)
        .field("emojiSpawnPoint", &UIController::emojiSpawnPoint)
        .field("pathObj", &UIController::pathObj)
        .field("player1LossAndWinText", &UIController::player1LossAndWinText)
        .field("player1WinningCount", &UIController::player1WinningCount)
        .field("player1LossingCount", &UIController::player1LossingCount)
        .field("player2LossAndWinText", &UIController::player2LossAndWinText)
        .field("player2WinningCount", &UIController::player2WinningCount)
        .field("player2LossingCount", &UIController::player2LossingCount)
        .field("handPrefab", &UIController::handPrefab)
        .field("handSpawnPoint", &UIController::handSpawnPoint)
        .field("handParentRef", &UIController::handParentRef)
        .field("handCloneObj", &UIController::handCloneObj)
        .field("handPathObj", &UIController::handPathObj)
        .field("handPath", &UIController::handPath)
        .field("halfLineSprite", &UIController::halfLineSprite)
        .field("pauseButton", &UIController::pauseButton)
        .field("replayButton", &UIController::replayButton)
        .method("ComputerBtnClick", &UIController::ComputerBtnClick)
        .method("LocalBtnClick", &UIController::LocalBtnClick)
        .method("HomeBtnClick", &UIController::HomeBtnClick)
        .method("RePlayBtnClick", &UIController::RePlayBtnClick)
        .method("PauseAndPlayBtnClick", &UIController::PauseAndPlayBtnClick)
        .method("SoundBtnClick", &UIController::SoundBtnClick)
        .method("ExitYesBtnClick", &UIController::ExitYesBtnClick)
        .method("ExitNoBtnClick", &UIController::ExitNoBtnClick)
        .method("GenerateEmoji", &UIController::GenerateEmoji)
        .method("OpenPanal", &UIController::OpenPanal)
        .method("ClosePanal", &UIController::ClosePanal);
}

void UIController::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
    if (world().service<UIController>() == this) listenToTheMatch();
    world().screen().sleepTimeout = engine::kSleepTimeoutNever;
}

void UIController::onStart() {
    soundGetString = world().settings().getString("sound", "");
    const bool off = soundGetString == "Off_Button";
    SoundToggle = off ? 1 : 0;
    setSoundIcons(off ? soundOff : soundOn);
    if (adioManager) adioManager->AudioSourceOnOff(!off);

    for (const ResultSide& side : kResultSides) {
        setCounterText(world(), this->*side.lossingCount, side.lossingKey);
        setCounterText(world(), this->*side.winningCount, side.winningKey);
    }

    OpenPanal(homePanal);
}

void UIController::onUpdate() {
    if (world().input().wentToBackground()) pauseInBackground();
    if (world().input().backKeyWentDown()) answerBackKey();
}

void UIController::answerBackKey() {
    // The back key over the how-to card closes the card and nothing else.
    if (HowToCard* howTo = world().service<HowToCard>(); howTo != nullptr && howTo->CloseOnBack()) return;
    if (BackKeyTaker* card = world().service<BackKeyTaker>(); card != nullptr && card->CloseOnBack()) return;
    // As a phone's back key closes a dialog: it answers the prompt "no".
    if (isShown(exitPanal)) {
        ExitNoBtnClick();
        return;
    }
    // The win screen asks nothing: as a store game's result screen, the
    // back key goes home, as its Home button does.
    if (isShown(winPanal)) {
        HomeBtnClick();
        return;
    }
    if (!StackManager::stackOf(world()).empty()) {
        world().log().write(isShown(homePanal) ? "True" : "False");
        if (isShown(gamePlayPanal)) {
            showExitPromptOverMatch();
        } else if (isShown(homePanal)) {
            if (scoreCanvasRef) {
                for (SceneObject* child : scoreCanvasRef->children()) child->setActive(false);
            }
            setShown(scoreCanvasRef, true);
            showExitPrompt(kLeaveGame.question, kLeaveGame.detail);
        } else {
            ClosePanal(peekPanel(world()));
        }
    }
    // A paused match stays paused under the prompt, so that "no" returns to
    // it as it was. An online match's time is never touched.
    if (!onlineMatch() && world().timeScale() == 0.0 && !matchPaused()) world().setTimeScale(1.0);
}

bool UIController::onlineMatch() const {
    const GameController* match = world().service<GameController>();
    return match != nullptr && match->selectstage == SelectStage::online && isShown(gamePlayPanal);
}

void UIController::showExitPromptOverMatch() {
    const GameController* match = world().service<GameController>();
    // An online match may also end off the field (a forfeit, a lost link).
    const bool online = onlineMatch();
    const bool onlineOver = online && OnlineLink::of(world()).phase() != OnlineLink::Phase::playing;
    const bool over = isShown(winPanal) || (match != nullptr && match->IsGameover) || onlineOver;
    const ExitPromptText& wording = over ? kLeaveEndedMatch : (online ? kLeaveOnlineMatch : kLeaveMatch);
    showExitPrompt(wording.question, wording.detail);
    tuckPauseUnderPrompt();
}

bool UIController::matchPaused() const {
    return isShown(pausePanal) || pauseUnderPrompt_;
}

void UIController::pauseMatch() {
    OpenPanal(pausePanal);
    world().setTimeScale(0.0);
}

void UIController::tuckPauseUnderPrompt() {
    if (!isShown(pausePanal) || !isShown(exitPanal)) return;
    setShown(pausePanal, false);
    pauseUnderPrompt_ = true;
}

void UIController::endPause() {
    if (matchPaused()) ClosePanal(pausePanal);
    pauseUnderPrompt_ = false;
    if (world().timeScale() == 0.0) world().setTimeScale(1.0);
}

// Only a match that is running pauses: over the home or the win screen, or
// in a match already paused, there is nothing to stop.
void UIController::pauseInBackground() {
    const GameController* match = world().service<GameController>();
    if (match == nullptr || match->IsGameover || !isShown(gamePlayPanal) || isShown(winPanal) || matchPaused() ||
        onlineMatch()) {
        return;
    }
    pauseMatch();
    tuckPauseUnderPrompt();
}

void UIController::showExitPrompt(const std::string& question, const std::string& detail) {
    if (SceneObject* prompt = exitPanal.get()) {
        setText(prompt->find(part::kExitQuestion), question);
        setText(prompt->find(part::kExitDetail), detail);
    }
    setShown(exitPanal, true);
}

void UIController::OpenPanal(ObjectRef panalObjName) {
    if (panalObjName && panalObjName->activeSelf()) return;
    setShown(panalObjName, true);
    pushPanel(world(), panalObjName);
}

void UIController::ClosePanal(ObjectRef panalObjName) {
    setShown(panalObjName, false);
    popPanel(world());
}

// ----- News from the match -------------------------------------------------------

// Only the world's screens controller listens, as only it was ever told.
void UIController::listenToTheMatch() {
    const engine::ComponentRef<UIController> self(this);
    world().services().get<GameEvents>().subscribe(*this, [self](const GameEvent& event) {
        if (!self) return;
        auto* match = dynamic_cast<GameController*>(event.sender.get());
        switch (event.kind) {
            case GameEvent::Kind::matchOver:
                if (match != nullptr) self->showWinScreen(*match);
                break;
            case GameEvent::Kind::matchDecided:
                if (match != nullptr) self->showResults(*match, event.player2Lost);
                break;
            case GameEvent::Kind::fieldReset:
                self->clearAfterReset();
                break;
            case GameEvent::Kind::headShown:
                if (auto* mark = event.head ? event.head->getComponent<KindMark>() : nullptr) {
                    mark->show(event.headKind, event.headBase);
                }
                break;
            case GameEvent::Kind::goal:
            case GameEvent::Kind::onlinePhase:
            case GameEvent::Kind::onlineStart:
            case GameEvent::Kind::onlineEmoji:
            case GameEvent::Kind::onlineQuiet:
                break;
        }
    });
}

// The match's end cancels every tween, which leaves the tutorial hand
// stopped where it was: it is hidden behind the win screen, and a replay
// shows it again as it stands.
//
// A pause tapped in the frame the match is decided opened before the end
// came (taps come first in a frame, and the frame's time was taken before
// them): the pause is closed first, so its record is the one dropped.
void UIController::showWinScreen(const GameController& match) {
    setShown(handCloneObj, false);
    endPause();
    // A prompt raised over the running match asks about a match that is no
    // longer there: the win screen takes its place.
    setShown(exitPanal, false);
    OpenPanal(winPanal);
    SceneObject* panel = winPanal.get();
    if (panel == nullptr) return;
    setText(panel->find(part::kWinPlayer1Name), part::kPlayer1);
    setText(panel->find(part::kWinPlayer2Name), side2Name(match));
    setShown(replayButton, match.selectstage != SelectStage::online);
}

// The winner's win count and the loser's loss count go up (in a match
// against the computer) and are stored, and so does the player's own count
// for the level the computer played.
// An online match's results and counts are its own (OnlinePanels).
void UIController::showResults(GameController& match, bool player2Lost) {
    if (match.selectstage == SelectStage::online) return;
    if (match.selectstage == SelectStage::computer) showCounterBoxes(*this, true);
    for (const ResultSide& side : kResultSides) {
        const bool won = side.player1 == player2Lost;
        match.SetWinngingAndLossingCount(this->*side.result, won ? kWinText : kLossText, won ? kWinColor : kLossColor,
                                         this->*(won ? side.winningCount : side.lossingCount));
    }
    if (match.selectstage != SelectStage::computer) return;
    // The labels counted this match; the store adds the match to what it
    // holds now, which another instance on the same data may have raised.
    engine::SettingsStore& settings = world().settings();
    for (const ResultSide& side : kResultSides) {
        const bool won = side.player1 == player2Lost;
        match.WinningAndLosssingValue(this->*(won ? side.winningCount : side.lossingCount));
        settings.addToCount(won ? side.winningKey : side.lossingKey, 1);
    }
    countForTheLevel(match.computerLevel, player2Lost);
}

// The player's result against the level the match played.
void UIController::countForTheLevel(ComputerLevel level, bool playerWon) {
    for (const LevelCountKeys& keys : kLevelCountKeys) {
        if (keys.level == level) world().settings().addToCount(playerWon ? keys.winningKey : keys.lossingKey, 1);
    }
}

// The emoji copies go at once, so a rebuild in the same frame finds only
// what it makes.
void UIController::clearAfterReset() {
    if (SceneObject* holder = emojiSpawnPoint.get()) {
        const std::vector<SceneObject*> emojis = holder->children();
        for (SceneObject* emoji : emojis) {
            emoji->setActive(false);
            world().destroyDetached(emoji);
        }
    }
    showCounterBoxes(*this, false);
}

// ----- Buttons -----------------------------------------------------------------

void UIController::playClip(SoundClip clip) {
    GameController* match = world().service<GameController>();
    if (match != nullptr && match->adioManager) match->adioManager->SetAudioClip(clip);
}

void UIController::ComputerBtnClick() {
    playClip(SoundClip::click);
    GameController* match = world().service<GameController>();
    if (match != nullptr) match->selectstage = SelectStage::computer;
    setShown(pauseButton, true);
    OpenPanal(gamePlayPanal);
    OpenPanal(scoreCanvasRef);
    ClosePanal(homePanal);
    setShown(emojipanal, true);
    if (match != nullptr) match->P1_LoadAllplayer();
    prepareHandPath();
    GenerateHand();
    prepareEmojiPath();
    if (match == nullptr) return;
    // Above Easy the computer shows its queue as a player's, and has no head holder.
    const bool byQueue = match->computerPlaysByQueue();
    setShown(match->p2_sheepPrefabPos, !byQueue);
    for (const ObjectRef& slot : match->p2_LoadSpawnObjList) setShown(slot, byQueue);
    for (const ObjectRef& lane : match->p2_sheepLines) {
        if (auto* button = lane ? lane->getComponent<engine::Button>() : nullptr) button->interactable = false;
    }
    setShown(match->crackersObjs, true);
}

void UIController::LocalBtnClick() {
    playClip(SoundClip::click);
    openTwoSidedField(false);
}

void UIController::StartOnlineMatch() {
    // A new match may follow one whose win screen is still up.
    if (isShown(winPanal)) ClosePanal(winPanal);
    openTwoSidedField(true);
}

// Both sides' lanes take taps; online the match's lane routing decides whose
// taps they are.
void UIController::openTwoSidedField(bool online) {
    GameController* match = world().service<GameController>();
    if (match != nullptr) match->selectstage = online ? SelectStage::online : SelectStage::local;
    OpenPanal(gamePlayPanal);
    OpenPanal(scoreCanvasRef);
    ClosePanal(homePanal);
    setShown(emojipanal, online);
    setShown(pauseButton, !online);
    if (match != nullptr) {
        setShown(match->p2_sheepPrefabPos, false);
        for (const ObjectRef& slot : match->p2_LoadSpawnObjList) setShown(slot, true);
        for (const ObjectRef& lane : match->p2_sheepLines) {
            if (auto* button = lane ? lane->getComponent<engine::Button>() : nullptr) button->interactable = true;
        }
        setShown(match->crackersObjs, false);
        match->P1_LoadAllplayer();
        match->P2_LoadAllplayer();
    }
    prepareHandPath();
    // The hand shows side 1's lanes, which are not side 2's player's own.
    if (!online) GenerateHand();
    prepareEmojiPath();
}

void UIController::resetBothScores() {
    GameController* match = world().service<GameController>();
    if (match == nullptr) return;
    for (const MatchState::Side* side : {&MatchState::kPlayer2Side, &MatchState::kPlayer1Side}) {
        match->ResetScore(match->*side->scoreBar, match->*side->counter, match->*side->dropLabel);
    }
}

void UIController::HomeBtnClick() {
    playClip(SoundClip::click);
    GameController* match = world().service<GameController>();
    if (isShown(winPanal)) {
        ClosePanal(winPanal);
    } else if (isShown(pausePanal)) {
        ClosePanal(pausePanal);
        world().setTimeScale(1.0);
        if (match != nullptr) {
            match->TweenCancle();
            match->ResetGameplay();
        }
    }
    ClosePanal(scoreCanvasRef);
    ClosePanal(gamePlayPanal);
    OpenPanal(homePanal);
    if (match != nullptr) match->IsFirstClick = 1;
    world().destroy(handCloneObj);
    resetBothScores();
    // Home from an online match: the match is done with, and the view is
    // this device's own again.
    world().screen().halfTurn = false;
    if (OnlineLink& online = OnlineLink::of(world()); online.phase() == OnlineLink::Phase::over) {
        online.Dismiss();
    }
    if (AdmobManager* ads = world().service<AdmobManager>()) ads->ShowInterstitial();
}

void UIController::RePlayBtnClick() {
    if (onlineMatch()) return;
    playClip(SoundClip::click);
    ClosePanal(winPanal);
    resetBothScores();
    OpenPanal(scoreCanvasRef);
    OpenPanal(gamePlayPanal);
    if (GameController* match = world().service<GameController>()) match->P1_LoadAllplayer();
    setShown(handCloneObj, true);
}

// A decided match cannot be paused: its win screen is coming in.
void UIController::PauseAndPlayBtnClick() {
    if (const GameController* match = world().service<GameController>(); match != nullptr && match->IsGameover) return;
    if (onlineMatch()) return;
    playClip(SoundClip::click);
    OpenPanal(pausePanal);
    if (world().timeScale() == 1.0) {
        world().setTimeScale(0.0);
    } else if (world().timeScale() == 0.0) {
        world().setTimeScale(1.0);
        ClosePanal(pausePanal);
    }
}

void UIController::setSoundIcons(const Sprite& icon) {
    for (const ObjectRef& button : {homePanalSoundBtton, pausePanalSoundButton}) {
        if (engine::Image* image = imageOf(button ? button->child(part::kIconPart) : nullptr)) image->sprite = icon;
    }
}

void UIController::SoundBtnClick() {
    // The click comes first, so it is not heard while sound is being switched on.
    playClip(SoundClip::click);
    const bool switchOn = SoundToggle != 0;
    if (adioManager) adioManager->AudioSourceOnOff(switchOn);
    setSoundIcons(switchOn ? soundOn : soundOff);
    world().settings().setString("sound", switchOn ? "On_Button" : "Off_Button");
    SoundToggle = switchOn ? 0 : 1;
    if (isShown(pausePanal)) {
        ClosePanal(pausePanal);
        world().setTimeScale(1.0);
    }
}

void UIController::ExitYesBtnClick() {
    // The closes below drop the pause card's record with the rest.
    pauseUnderPrompt_ = false;
    if (isShown(gamePlayPanal)) {
        // Leaving a running online match ends it first, for both devices,
        // as a loss; nothing below then touches a match still in step.
        const bool online = onlineMatch();
        if (OnlineLink& link = OnlineLink::of(world()); online && link.phase() == OnlineLink::Phase::playing) {
            link.LeaveMatch();
        }
        if (!StackManager::stackOf(world()).empty()) {
            ClosePanal(peekPanel(world()));
            if (!StackManager::stackOf(world()).empty()) ClosePanal(peekPanel(world()));
        }
        GameController* match = world().service<GameController>();
        if (!online) {
            // A paused match is left with time stopped, and the pause screen
            // is closed already, so the home handler would not restart it.
            world().setTimeScale(1.0);
        }
        if (match != nullptr) match->TweenCancle();
        playClip(SoundClip::matchOver);
        HomeBtnClick();
        setShown(exitPanal, false);
    } else {
        setShown(exitPanal, false);
        world().log().write("quit");
        world().app().quit();
    }
}

void UIController::ExitNoBtnClick() {
    setShown(exitPanal, false);
    if (pauseUnderPrompt_) {
        setShown(pausePanal, true);
        pauseUnderPrompt_ = false;
    }
    if (!isShown(homePanal) || !scoreCanvasRef) return;
    scoreCanvasRef->setActive(false);
    const std::size_t count = scoreCanvasRef->childCount();
    for (std::size_t i = 0; i + part::kScoreCanvasHiddenTail < count; ++i) scoreCanvasRef->child(i)->setActive(true);
}

// ----- Tutorial hand and emoji ---------------------------------------------------

void UIController::prepareHandPath() {
    handPath = worldPoints(handPathObj, kHandPathPoints);
}

void UIController::prepareEmojiPath() {
    emojiPath(world()) = worldPoints(pathObj, kEmojiPathPoints);
}

void UIController::GenerateHand() {
    if (!handMayRun(world()) || !handPrefab) return;
    const Vec3 at = handSpawnPoint ? handSpawnPoint->position() : Vec3(0.0f);
    SceneObject& hand = world().instantiate(*handPrefab.get(), at);
    hand.setParent(handParentRef.get());
    hand.setLocalScale(Vec3(1.0f));
    handCloneObj = hand.ref();
    HandAnim();
}

void UIController::HandAnim() {
    if (!handMayRun(world()) || !handCloneObj || handPath.size() < kMinPathPoints) return;
    const ObjectRef hand = handCloneObj;
    const engine::ComponentRef<UIController> self(this);
    world()
        .tweens()
        .path(hand, std::span<const Vec3>(handPath), kHandSpeed)
        .onUpdate([hand] {
            // Runs after the tween turned the hand along the path: the fixed
            // tilt is what shows.
            if (hand) hand->setEulerAngles(kHandRotation);
        })
        .onComplete([self, hand] {
            if (self) self->HandRingAnim(hand);
        });
}

void UIController::HandRingAnim(ObjectRef playerobj) {
    if (!handMayRun(world()) || !playerobj) return;
    SceneObject* ringObject = playerobj->child(part::kHandRing);
    if (ringObject == nullptr) return;
    const ObjectRef ring = ringObject->ref();
    ringObject->setLocalScale(Vec3(0.0f));
    if (engine::Image* image = imageOf(ringObject)) image->color = {1.0f, 1.0f, 1.0f, 1.0f};
    const engine::ComponentRef<UIController> self(this);
    world().tweens().scale(ring, kRingScale, kRingSeconds).onComplete([self, ring] {
        if (engine::Image* image = imageOf(ring.get())) image->color = {1.0f, 1.0f, 1.0f, 0.0f};
        if (self) self->HandAnim();
    });
}

void UIController::GenerateEmoji(ObjectRef emojiparent) {
    const engine::Image* source = imageOf(emojiparent.get());
    const Sprite sprite = source != nullptr ? source->sprite : Sprite();
    if (!onlineMatch()) {
        flyEmoji(sprite, 1);
        return;
    }
    const std::vector<SceneObject*> emojis = emojipanal ? emojipanal->children() : std::vector<SceneObject*>();
    for (std::size_t i = 0; i < emojis.size(); ++i) {
        if (emojis[i] == emojiparent.get()) OnlineLink::of(world()).SendEmoji(static_cast<int>(i));
    }
    flyEmoji(sprite, world().screen().halfTurn ? 2 : 1);
}

void UIController::FlyEmoji(int index, int side) {
    SceneObject* button = emojipanal && index >= 0 ? emojipanal->child(static_cast<std::size_t>(index)) : nullptr;
    if (const engine::Image* source = imageOf(button)) flyEmoji(source->sprite, side);
}

engine::Vec2 UIController::emojiStartShift(const SceneObject& emoji, bool ownFlight) const {
    if (!emojipanal) return engine::Vec2(0.0f);
    const engine::Screen& screen = world().screen();
    const engine::ObjectView flight = engine::viewOf(screen, emoji);
    const engine::Vec2 lift = engine::viewOf(screen, *emojipanal).shift - flight.shift;
    // A turned layer shows a canvas step the other way round.
    const engine::Vec2 inLayer = (flight.turned ? -lift : lift) * engine::kWorldUnitsPerLayoutUnit;
    return ownFlight ? inLayer : -inLayer;
}

void UIController::flyEmoji(const Sprite& sprite, int side) {
    std::vector<Vec3> path = emojiPath(world());
    if (!emojiPrefab || !emojiSpawnPoint || path.size() < kMinPathPoints) return;
    if (side == 2) {
        for (Vec3& point : path) point = Vec3(-point.x, -point.y, point.z);
    }
    const Vec3 spawn = emojiSpawnPoint->position();
    SceneObject& emoji = world().instantiate(*emojiPrefab.get(), side == 2 ? Vec3(-spawn.x, -spawn.y, spawn.z) : spawn);
    emoji.setParent(emojiSpawnPoint.get());
    emoji.setLocalScale(Vec3(1.0f));
    // The start moves all the way, the end not at all.
    const engine::Vec2 shift = emojiStartShift(emoji, side == (world().screen().halfTurn ? 2 : 1));
    emoji.setPosition(emoji.position() + Vec3(shift.x, shift.y, 0.0f));
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float share = 1.0f - static_cast<float>(i) / static_cast<float>(path.size() - 1);
        path[i] += Vec3(shift.x, shift.y, 0.0f) * share;
    }
    if (engine::Image* image = imageOf(&emoji)) image->sprite = sprite;
    // Upright to whoever holds this device, whichever side it flies along.
    const Vec3 facing = world().screen().halfTurn ? kFacingSide2 : kFacingSide1;
    emoji.setEulerAngles(facing);
    const ObjectRef copy = emoji.ref();
    // The tween takes its own copy of the points, so a later match start
    // cannot bend a flight that is under way.
    world().tweens().path(copy, std::span<const Vec3>(path), kEmojiSpeed).onUpdate([copy, facing] {
        if (copy) copy->setEulerAngles(facing);
    });
    if (imageOf(&emoji) != nullptr) world().tweens().alpha(copy, 0.0f, kEmojiFadeSeconds);
}
