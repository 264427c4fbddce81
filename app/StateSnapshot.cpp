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

json textOf(const ObjectRef& ref) {
    const SceneObject* object = ref.get();
    const auto* text = object != nullptr ? object->getComponent<engine::Text>() : nullptr;
    return text != nullptr ? json(text->text) : json(nullptr);
}

json textOf(const SceneObject* object) {
    return textOf(ObjectRef(object));
}

json shownOf(const ObjectRef& ref) {
    return ref ? json(ref->shown()) : json(nullptr);
}

// The kind a head shows: the index of its picture in the side's list.
json kindOf(const SceneObject* head, const std::vector<engine::Sprite>& pictures) {
    const auto* image = head != nullptr ? head->getComponent<engine::Image>() : nullptr;
    if (image == nullptr) return nullptr;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == image->sprite) return static_cast<int>(i);
    }
    return -1;
}

json queueOf(const std::vector<ObjectRef>& slots, const std::vector<engine::Sprite>& pictures) {
    static constexpr std::array<const char*, 3> kHeads{"LoadImage0", "LoadImage1", "SheepPrefabClone3/LoadImage2"};
    json kinds = json::array();
    for (std::size_t i = 0; i < kHeads.size(); ++i) {
        const SceneObject* slot = i < slots.size() ? slots[i].get() : nullptr;
        const SceneObject* head = slot != nullptr ? slot->find(kHeads[i]) : nullptr;
        if (head == nullptr) return json::array();
        kinds.push_back(kindOf(head, pictures));
    }
    return kinds;
}

json scoreOf(const ObjectRef& bar, const ObjectRef& counter, const ObjectRef& drop) {
    const auto* image = bar ? bar->getComponent<engine::Image>() : nullptr;
    return {{"counter", textOf(counter)},
            {"fill", image != nullptr ? json(image->fillAmount) : json(nullptr)},
            {"drop", textOf(drop)},
            {"dropShown", shownOf(drop)}};
}

json lanesOf(const std::vector<ObjectRef>& lanes) {
    json out = json::array();
    for (const ObjectRef& ref : lanes) {
        const SceneObject* lane = ref.get();
        if (lane == nullptr) {
            out.push_back(nullptr);
            continue;
        }
        const auto* button = lane->getComponent<engine::Button>();
        const auto* line = lane->getComponent<LineController>();
        const SceneObject* spawn = lane->child(scene_parts::kLaneSpawnPoint);
        const auto* point = spawn != nullptr ? spawn->getComponent<SpawnobjectController>() : nullptr;
        int waiting = 0;
        if (line != nullptr) {
            for (const ObjectRef& sheep : line->spawnObj) waiting += sheep ? 1 : 0;
        }
        out.push_back({{"name", lane->name()},
                       {"interactable", button != nullptr && button->interactable},
                       {"waiting", waiting},
                       {"isgenerate", line != nullptr && line->isgenerate},
                       {"touching", point != nullptr && point->IsTouching},
                       {"parentNotSame", point != nullptr && point->IsColidedParentNotSame}});
    }
    return out;
}

void collectSheep(const SceneObject& object, json& out) {
    if (const auto* sheep = object.getComponent<SheepController>()) {
        const SceneObject* parent = object.parent();
        const SceneObject* group = parent != nullptr ? parent->parent() : nullptr;
        const engine::Vec3 p = object.position();
        out.push_back({{"side", sheep->PlayerName == "Player2" ? 2 : 1},
                       {"kind", sheep->sheepIndex},
                       {"lane", sheep->oldParentNameRef ? json(sheep->oldParentNameRef->name()) : json(nullptr)},
                       {"grouped", group != nullptr && group->getComponent<LineParentController>() != nullptr},
                       {"isMove", sheep->isMove},
                       {"x", p.x},
                       {"y", p.y}});
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) collectSheep(*object.child(i), out);
}

json groupsOf(const ObjectRef& parentRef) {
    json out = json::array();
    const SceneObject* parent = parentRef.get();
    if (parent == nullptr) return out;
    for (const SceneObject* group : parent->children()) {
        const auto* line = group->getComponent<LineParentController>();
        if (line == nullptr) continue;
        auto count = [&](std::size_t i) {
            const SceneObject* c = group->child(i);
            return c != nullptr ? static_cast<int>(c->childCount()) : 0;
        };
        const auto* mark = group->getComponent<PushMark>();
        const PushMark::Push push = mark != nullptr ? mark->current() : PushMark::Push{};
        out.push_back({{"name", group->name()},
                       {"p1", line->player1score},
                       {"p2", line->player2score},
                       {"direction", {line->direction.x, line->direction.y, line->direction.z}},
                       {"moving", line->IsMoving},
                       {"sheep", {count(scene_parts::kGroupPlayer1Sheep), count(scene_parts::kGroupPlayer2Sheep)}},
                       {"push", {push.side, push.strength}}});
    }
    return out;
}

const char* modeName(SelectStage mode) {
    switch (mode) {
        case SelectStage::computer:
            return "computer";
        case SelectStage::local:
            return "local";
        case SelectStage::online:
            return "online";
        case SelectStage::none:
            break;
    }
    return "none";
}

// The match's sides, in the order every per-side array of the snapshot uses.
const std::array<const MatchState::Side*, 2> kSides{&MatchState::kPlayer1Side, &MatchState::kPlayer2Side};

// A side's part of the screens: its result label and its counters, whose
// names are also the keys they are stored under.
struct ScreenSide {
    const char* name;  // the side's branch of the win panel
    ObjectRef UIController::*result;
    ObjectRef UIController::*winning;
    ObjectRef UIController::*losing;
    const char* winningKey;
    const char* losingKey;
};

const std::array<ScreenSide, 2> kScreenSides{{
    {scene_parts::kPlayer1, &UIController::player1LossAndWinText, &UIController::player1WinningCount,
     &UIController::player1LossingCount, "player1WinningCount", "player1LossingCount"},
    {scene_parts::kPlayer2, &UIController::player2LossAndWinText, &UIController::player2WinningCount,
     &UIController::player2LossingCount, "player2WinningCount", "player2LossingCount"},
}};

void addMatch(const GameController& g, json& s) {
    s["mode"] = modeName(g.selectstage);
    s["gameOver"] = g.IsGameover;
    s["firstClick"] = g.IsFirstClick;
    for (const char* key : {"ready", "refilling", "nextKind", "scores", "queues", "lanes"}) s[key] = json::array();
    for (const MatchState::Side* side : kSides) {
        s["ready"].push_back(g.*side->queueReady);
        s["refilling"].push_back(g.*side->refillFlag);
        s["nextKind"].push_back(g.*side->kind);
        s["scores"].push_back(scoreOf(g.*side->scoreBar, g.*side->counter, g.*side->dropLabel));
        s["queues"].push_back(queueOf(g.*side->queue, g.*side->heads));
        s["lanes"].push_back(lanesOf(g.*side->lanes));
    }
    s["computerHead"] = g.p2_sheepPrefabPos ? kindOf(g.p2_sheepPrefabPos->child(0), g.p2_SheepHead) : nullptr;
    s["groups"] = groupsOf(g.generateLineParent);
}

void addStack(engine::World& world, json& s) {
    json stack = json::array();
    for (const ObjectRef& entry : StackManager::stackOf(world))
        stack.push_back(entry ? json(entry->name()) : json(nullptr));
    s["stack"] = stack;
}

void addScreens(const UIController& ui, json& s) {
    s["panels"] = {{"home", shownOf(ui.homePanal)},   {"gamePlay", shownOf(ui.gamePlayPanal)},
                   {"pause", shownOf(ui.pausePanal)}, {"win", shownOf(ui.winPanal)},
                   {"exit", shownOf(ui.exitPanal)},   {"scoreCanvas", shownOf(ui.scoreCanvasRef)}};
    const HowToCard* howTo = ui.world().service<HowToCard>();
    s["panels"]["howTo"] = howTo != nullptr ? json(howTo->isOpen()) : json(nullptr);
    const OnlinePanels* online = ui.world().service<OnlinePanels>();
    const char* card = online != nullptr ? online->openCard() : nullptr;
    s["panels"]["online"] = card != nullptr ? json(card) : json(nullptr);
    s["panels"]["onlineQuiet"] = online != nullptr && online->quietShown();
    s["panels"]["halfTurn"] = ui.world().screen().halfTurn;
    s["helpPulse"] = howTo != nullptr && howTo->isPulsing();
    const SceneObject* prompt = ui.exitPanal.get();
    s["exitPrompt"] = {textOf(prompt != nullptr ? prompt->find(scene_parts::kExitQuestion) : nullptr),
                       textOf(prompt != nullptr ? prompt->find(scene_parts::kExitDetail) : nullptr)};
    const SceneObject* win = ui.winPanal.get();
    s["results"] = json::array();
    s["winNames"] = json::array();
    s["counters"] = json::object();
    for (const ScreenSide& side : kScreenSides) {
        s["results"].push_back(textOf(ui.*side.result));
        s["winNames"].push_back(textOf(win != nullptr ? win->find(std::string(side.name) + "/PlayerName") : nullptr));
        s["counters"][side.winningKey] = textOf(ui.*side.winning);
        s["counters"][side.losingKey] = textOf(ui.*side.losing);
    }
    const SceneObject* box = ui.player1WinningCount ? ui.player1WinningCount->parent() : nullptr;
    s["countersShown"] = box != nullptr && box->shown();
    s["hand"] = static_cast<bool>(ui.handCloneObj);
    s["emoji"] = ui.emojiSpawnPoint ? static_cast<int>(ui.emojiSpawnPoint->childCount()) : 0;
}

void addSheep(engine::World& world, json& s) {
    json sheep = json::array();
    for (const SceneObject* root : world.roots()) collectSheep(*root, sheep);
    s["sheep"] = sheep;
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
    stored["sound"] = settings.hasKey("sound") ? json(settings.getString("sound")) : json(nullptr);
    for (const ScreenSide& side : kScreenSides) {
        for (const char* key : {side.winningKey, side.losingKey}) {
            stored[key] = settings.hasKey(key) ? json(settings.getInt(key)) : json(nullptr);
        }
    }
    stored["howToSeen"] = settings.hasKey("howToSeen") ? json(settings.getInt("howToSeen")) : json(nullptr);
    s["settings"] = stored;
}

void addAds(engine::World& world, json& s) {
    const AdmobManager* admob = world.service<AdmobManager>();
    const auto* scripted = dynamic_cast<const engine::ScriptedAdvertising*>(&world.ads());
    s["ads"] = {{"loaded", admob != nullptr && world.ads().isLoaded(admob->currentInterstitial())},
                {"shown", scripted != nullptr ? static_cast<int>(scripted->shows()) : 0}};
}

}  // namespace

json snapshotState(engine::World& world) {
    json s;
    s["frame"] = world.frameCount();
    s["time"] = world.gameTime();
    s["timeScale"] = world.timeScale();
    if (const GameController* g = world.service<GameController>()) {
        addMatch(*g, s);
    } else {
        s["mode"] = "none";
    }
    addStack(world, s);
    const UIController* ui = world.service<UIController>();
    if (ui != nullptr) addScreens(*ui, s);
    addSheep(world, s);
    addSound(world, ui, s);
    addSettings(world, s);
    addAds(world, s);
    return s;
}
