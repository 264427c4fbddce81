#include "game/match/GameController.h"

#include "engine/core/TypeRegistry.h"
#include "game/services/AdioManager.h"

engine::ComponentRef<GameController> GameController::instance;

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

void GameController::onCreate() {
    if (!instance) instance = this;
}

// The operations below are filled in subsystem by subsystem.
void GameController::P1_LoadAllplayer() {}
void GameController::P2_LoadAllplayer() {}
void GameController::FindSheepHeadIndex() {}
void GameController::P2_FindSheepHeadIndex() {}
void GameController::SheepSliderLoadingAnimation(ObjectRef) {}
void GameController::P2_SheepSliderLoadingAnimation(ObjectRef) {}
void GameController::SetSheepDownHead(ObjectRef, int, const std::vector<Sprite>&) {}
void GameController::LoadedSheepMoving(ObjectRef, ObjectRef) {}
void GameController::SliderSheepMovingAnimation() {}
void GameController::P2_SliderSheepMovingAnimation() {}
engine::Routine GameController::LineInterctableFalse(std::vector<ObjectRef>) { co_return; }
engine::Routine GameController::GeneratePlayer2Sheep() { co_return; }
void GameController::LoadingPlayer2Sheep() {}
void GameController::ScoreValue(ObjectRef, float, float) {}
void GameController::AnimationScoreText(ObjectRef, int) {}
void GameController::CheckWin() {}
void GameController::GameOver() {}
void GameController::SetWinngingAndLossingCount(ObjectRef, const std::string&, const engine::Color&, ObjectRef) {}
int GameController::WinningAndLosssingValue(ObjectRef) { return 0; }
void GameController::ResetGameplay() {}
void GameController::DestroyLineChilds(const std::vector<ObjectRef>&) {}
void GameController::ResetScore(ObjectRef, ObjectRef, ObjectRef) {}
void GameController::TweenCancle() {}
void GameController::TweenResume() {}
