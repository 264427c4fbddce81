/*
 * Builds the JSON object that a `state` script line prints. snapshotState writes the clock and the
 * match picture first, then passes the same object to helpers that add their own keys. What the
 * scene lacks often shows as null, which tells it apart from something hidden, empty or zero. The
 * keys of addScreens and those read from GameController are left out altogether when their service
 * is missing. Screens and settings both go through kScreenSides, which keeps the two sides under
 * matching names.
 */
#include "app/StateSnapshot.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/ScriptedAdvertising.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/lanes/LineController.h"
#include "game/lanes/LineParentController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "game/match/MatchPicture.h"
#include "game/online/OnlineController.h"
#include "game/services/AdmobManager.h"
#include "game/services/StackManager.h"
#include "game/sheep/SheepController.h"
#include "game/ui/HowToCard.h"
#include "game/ui/OnlinePanels.h"
#include "game/ui/PushMark.h"
#include "game/ui/UIController.h"

using engine::ObjectRef;
using engine::SceneObject;
using nlohmann::json;

namespace {

// Null stands for no object or no Text component on it, which keeps that apart from a label whose
// text is empty.
json textOf(const ObjectRef& ref) {
    const SceneObject* object = ref.get();
    const auto* text = object != nullptr ? object->getComponent<engine::Text>() : nullptr;
    return text != nullptr ? json(text->text) : json(nullptr);
}

json textOf(const SceneObject* object) {
    return textOf(ObjectRef(object));
}

// False means the object is there but hidden; null means the reference holds none.
json shownOf(const ObjectRef& ref) {
    return ref ? json(ref->shown()) : json(nullptr);
}

// A side's part of the screens: its result label and its counters, whose
// names are also the keys they are stored under.
struct ScreenSide {
    const char* name;  // the side's branch of the win panel
    // Pointers to members: each names a field of UIController, and `ui.*side.result` reads it from
    // a given one, so one loop serves both sides.
    ObjectRef UIController::*result;
    ObjectRef UIController::*winning;
    ObjectRef UIController::*losing;
    const char* winningKey;
    const char* losingKey;
};

// Player 1 comes first, so entry 0 of `results` and of `winNames` is player 1's.
const std::array<ScreenSide, 2> kScreenSides{{
    {scene_parts::kPlayer1, &UIController::player1LossAndWinText, &UIController::player1WinningCount,
     &UIController::player1LossingCount, "player1WinningCount", "player1LossingCount"},
    {scene_parts::kPlayer2, &UIController::player2LossAndWinText, &UIController::player2WinningCount,
     &UIController::player2LossingCount, "player2WinningCount", "player2LossingCount"},
}};

void addStack(engine::World& world, json& s) {
    // Starts as an array so that an empty stack prints as [] and not null. An empty reference
    // keeps its place as null, so the positions of the others hold.
    json stack = json::array();
    for (const ObjectRef& entry : StackManager::stackOf(world))
        stack.push_back(entry ? json(entry->name()) : json(nullptr));
    s["stack"] = stack;
}

void addScreens(const UIController& ui, json& s) {
    // This assignment replaces the whole of `panels`, so the single keys below have to come after
    // it.
    s["panels"] = {{"home", shownOf(ui.homePanal)},   {"gamePlay", shownOf(ui.gamePlayPanal)},
                   {"pause", shownOf(ui.pausePanal)}, {"win", shownOf(ui.winPanal)},
                   {"exit", shownOf(ui.exitPanal)},   {"scoreCanvas", shownOf(ui.scoreCanvasRef)}};
    const HowToCard* howTo = ui.world().service<HowToCard>();
    s["panels"]["howTo"] = howTo != nullptr ? json(howTo->isOpen()) : json(nullptr);
    const OnlinePanels* online = ui.world().service<OnlinePanels>();
    const char* card = online != nullptr ? online->openCard() : nullptr;
    // Null both when the scene has no OnlinePanels and when no card is open.
    s["panels"]["online"] = card != nullptr ? json(card) : json(nullptr);
    s["panels"]["onlineQuiet"] = online != nullptr && online->quietShown();
    s["panels"]["halfTurn"] = ui.world().screen().halfTurn;
    s["helpPulse"] = howTo != nullptr && howTo->isPulsing();
    const SceneObject* prompt = ui.exitPanal.get();
    // Question, then detail. Each is a string or null, so the braces make a JSON array; if both
    // were pairs starting with a string, they would make an object.
    s["exitPrompt"] = {textOf(prompt != nullptr ? prompt->find(scene_parts::kExitQuestion) : nullptr),
                       textOf(prompt != nullptr ? prompt->find(scene_parts::kExitDetail) : nullptr)};
    const SceneObject* win = ui.winPanal.get();
    s["results"] = json::array();
    s["winNames"] = json::array();
    s["counters"] = json::object();
    for (const ScreenSide& side : kScreenSides) {
        s["results"].push_back(textOf(ui.*side.result));
        s["winNames"].push_back(textOf(win != nullptr ? win->find(std::string(side.name) + "/PlayerName") : nullptr));
        // These are the labels' texts; addSettings gives the stored numbers under the same key
        // names, so the two can be compared, "3" against 3.
        s["counters"][side.winningKey] = textOf(ui.*side.winning);
        s["counters"][side.losingKey] = textOf(ui.*side.losing);
    }
    // The box around player 1's winning count answers for the counters as a whole.
    const SceneObject* box = ui.player1WinningCount ? ui.player1WinningCount->parent() : nullptr;
    s["countersShown"] = box != nullptr && box->shown();
    s["hand"] = static_cast<bool>(ui.handCloneObj);
    s["emoji"] = ui.emojiSpawnPoint ? static_cast<int>(ui.emojiSpawnPoint->childCount()) : 0;
}

void addSound(engine::World& world, const UIController* ui, json& s) {
    const engine::AudioOutput& audio = world.audio();
    s["sound"] = {{"enabled", audio.enabled()},
                  {"lastClip", audio.clip().empty() ? json(nullptr) : json(audio.clip().name)},
                  {"toggle", ui != nullptr ? json(ui->SoundToggle) : json(nullptr)}};
}

void addSettings(engine::World& world, json& s) {
    const engine::SettingsStore& settings = world.settings();
    json stored;
    // hasKey is asked first so that a key never stored shows as null and cannot be taken for a
    // stored value.
    stored["sound"] = settings.hasKey("sound") ? json(settings.getString("sound")) : json(nullptr);
    for (const ScreenSide& side : kScreenSides) {
        for (const char* key : {side.winningKey, side.losingKey}) {
            stored[key] = settings.hasKey(key) ? json(settings.getInt(key)) : json(nullptr);
        }
    }
    stored["howToSeen"] = settings.hasKey("howToSeen") ? json(settings.getInt("howToSeen")) : json(nullptr);
    s["settings"] = stored;
}

const char* onlineStateName(const OnlineController& online) {
    using Phase = OnlineController::Phase;
    // Connecting and waiting share one name. Only `over` leaves the switch, to be split by whether
    // the connection was lost.
    switch (online.phase()) {
        case Phase::idle:
            return "idle";
        case Phase::connecting:
        case Phase::waiting:
            return "waiting";
        case Phase::playing:
            return "playing";
        case Phase::over:
            break;
    }
    return online.lostConnection() ? "lost" : "ended";
}

json resultName(OnlineController::Result result) {
    switch (result) {
        case OnlineController::Result::won:
            return "won";
        case OnlineController::Result::lost:
            return "lost";
        case OnlineController::Result::none:
            break;
    }
    return nullptr;
}

void addOnline(engine::World& world, json& s) {
    const OnlineController* online = world.service<OnlineController>();
    // An idle controller prints like a missing one, so `online` is an object only once a match is
    // under way or being set up, and onlineStateName is not asked about idle from here.
    if (online == nullptr || online->phase() == OnlineController::Phase::idle) {
        s["online"] = nullptr;
        return;
    }
    s["online"] = {{"room", online->roomCode()},
                   {"side", online->localSide()},
                   {"delay", online->delay()},
                   {"state", onlineStateName(*online)},
                   {"frame", online->matchFrame()},
                   {"result", resultName(online->result())},
                   {"words", online->statusText()},
                   {"bytes", {{"sent", online->bytesSent()}, {"received", online->bytesReceived()}}}};
}

void addAds(engine::World& world, json& s) {
    const AdmobManager* admob = world.service<AdmobManager>();
    const auto* scripted = dynamic_cast<const engine::ScriptedAdvertising*>(&world.ads());
    // The count is read from ScriptedAdvertising alone; with another implementation the cast gives
    // null and `shown` is 0. The admob test has to come first, as currentInterstitial is called
    // through that pointer.
    s["ads"] = {{"loaded", admob != nullptr && world.ads().isLoaded(admob->currentInterstitial())},
                {"shown", scripted != nullptr ? static_cast<int>(scripted->shows()) : 0}};
}

}  // namespace

json snapshotState(engine::World& world) {
    json s;
    s["frame"] = world.frameCount();
    s["time"] = world.gameTime();
    s["timeScale"] = world.timeScale();
    // pictureOfMatch gives JSON text, so it is parsed and its keys are merged in at the top level.
    // update overwrites: a key of the same name set above would lose its value, and the code below
    // would in turn replace one set here.
    s.update(json::parse(pictureOfMatch(world)));
    if (const GameController* g = world.service<GameController>()) {
        s["firstClick"] = g->IsFirstClick;
        // The computer's level, where there is a computer.
        if (g->selectstage == SelectStage::computer) s["level"] = std::string(computerLevelName(g->computerLevel));
    }
    addStack(world, s);
    const UIController* ui = world.service<UIController>();
    if (ui != nullptr) addScreens(*ui, s);
    addSound(world, ui, s);
    addSettings(world, s);
    addAds(world, s);
    addOnline(world, s);
    return s;
}
