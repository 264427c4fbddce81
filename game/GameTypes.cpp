/*
 * Fills a type registry with the engine's types and then the game's behaviours, each class adding
 * itself through its own static registerType. The result is what WorldOptions::registry points at
 * when a world is to load the game's scenes. That pointer is const, so a registry is filled here
 * first and then only read by the worlds that share it.
 */
#include "game/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/world/EngineTypes.h"
#include "game/lanes/LineController.h"
#include "game/lanes/LineParentController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/lanes/TapFeedback.h"
#include "game/match/GameController.h"
#include "game/online/OnlineController.h"
#include "game/services/AdioManager.h"
#include "game/services/AdmobManager.h"
#include "game/services/PluginWrapper.h"
#include "game/services/StackManager.h"
#include "game/sheep/GroupLine.h"
#include "game/sheep/SheepAnim.h"
#include "game/sheep/SheepController.h"
#include "game/sheep/sheepanimy.h"
#include "game/ui/ButtonRow.h"
#include "game/ui/HowToCard.h"
#include "game/ui/KindMark.h"
#include "game/ui/LevelSwitch.h"
#include "game/ui/MatchEnding.h"
#include "game/ui/MatchFeedback.h"
#include "game/ui/MusicSwitch.h"
#include "game/ui/OnlinePanels.h"
#include "game/ui/PushMark.h"
#include "game/ui/ScreenAdaption.h"
#include "game/ui/UIController.h"
#include "game/ui/loadPlayer.h"
#include "game/ui/sliderScript.h"

void registerGameTypes(engine::TypeRegistry& registry) {
    // WorldOptions takes a single registry, and the engine types a world falls back on apply only
    // when that pointer is null. A registry passed in must therefore bring the engine's types
    // itself.
    engine::registerEngineTypes(registry);
    // A new behaviour needs its include above and a line here. Nothing here remembers earlier
    // calls, so a caller sharing one registry runs this once, for instance while initialising a
    // static.
    GameController::registerType(registry);
    LineController::registerType(registry);
    TapFeedback::registerType(registry);
    LineParentController::registerType(registry);
    SpawnobjectController::registerType(registry);
    SheepController::registerType(registry);
    GroupLine::registerType(registry);
    SheepAnim::registerType(registry);
    sheepanimy::registerType(registry);
    AdioManager::registerType(registry);
    StackManager::registerType(registry);
    AdmobManager::registerType(registry);
    PluginWrapper::registerType(registry);
    UIController::registerType(registry);
    OnlineController::registerType(registry);
    OnlinePanels::registerType(registry);
    MatchEnding::registerType(registry);
    MatchFeedback::registerType(registry);
    HowToCard::registerType(registry);
    LevelSwitch::registerType(registry);
    MusicSwitch::registerType(registry);
    ButtonRow::registerType(registry);
    KindMark::registerType(registry);
    PushMark::registerType(registry);
    ScreenAdaption::registerType(registry);
    loadPlayer::registerType(registry);
    sliderScript::registerType(registry);
}
