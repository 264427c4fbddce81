// The match controller: the state of a match and the scene references of the
// field. Queues, launching, the computer opponent, scores and the reset.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/routine/Routine.h"
#include "game/match/SelectStage.h"

namespace engine {
class TypeRegistry;
}

class AdioManager;

// The world's match controller (world.service<GameController>()): the first
// one created, until it is gone; later ones leave it in place. Its routines
// and the refill gate read that one, not themselves.
class GameController : public engine::Behaviour {
public:
    using ObjectRef = engine::ObjectRef;
    using TemplateRef = engine::TemplateRef;
    using Sprite = engine::Sprite;

    // Fields, in declaration order; all but templist come from the scene.
    SelectStage selectstage = SelectStage::computer;
    engine::ComponentRef<AdioManager> adioManager;
    TemplateRef lineParentprefab;
    ObjectRef ClickedLineObjectRef;
    ObjectRef p2_ClickedLineObjectRef;
    TemplateRef FullLineHighLighterPrefabRef;
    std::vector<ObjectRef> templist;
    std::vector<ObjectRef> LineImageRef;
    std::vector<ObjectRef> noSpaceText;
    std::vector<ObjectRef> p2_NoSpaceText;
    std::vector<Sprite> p1_SheepHead;
    std::vector<Sprite> p1_SheepDownHead;
    std::vector<TemplateRef> p1_SheepList;
    std::vector<ObjectRef> p1_sheepLines;
    std::vector<ObjectRef> loadSpawnObjPosList;
    std::vector<TemplateRef> p2_SheepList;
    std::vector<Sprite> p2_SheepHead;
    std::vector<Sprite> p2_SheepDownHead;
    ObjectRef p2_sheepPrefabPos;
    std::vector<ObjectRef> p2_LoadSpawnObjList;
    std::vector<ObjectRef> p2_sheepLines;
    ObjectRef Player1scorevalue;
    ObjectRef Player2scorevalue;
    ObjectRef Player1ScoreValueText;
    ObjectRef Player2ScoreValueText;
    ObjectRef Player1AnimScoreText;
    ObjectRef Player2AnimScoreText;
    ObjectRef generateLineParent;
    TemplateRef loadSpawnObjList;
    ObjectRef player1Destroy;
    ObjectRef player2Destroy;
    ObjectRef crackersObjs;
    bool IsGameover = false;
    bool Isplayer1PreLoadingisComplete = true;
    bool Isplayer2PreLoadingisComplete = true;
    bool IsAnimStart = false;
    bool P2_IsAnimStart = false;
    int IsFirstClick = 0;
    int nextLoaddedIndex = 0;
    int p2_NextLoaddedIndex = 0;

    void onCreate() override;

    // Sheep queues.
    void P1_LoadAllplayer();
    void P2_LoadAllplayer();
    void FindSheepHeadIndex();
    void P2_FindSheepHeadIndex();
    void SheepSliderLoadingAnimation(ObjectRef refillImage);
    void P2_SheepSliderLoadingAnimation(ObjectRef refillImage);
    void SetSheepDownHead(ObjectRef sheep, int kind, const std::vector<Sprite>& downHeads);

    // Launching.
    void LoadedSheepMoving(ObjectRef sheep, ObjectRef lane);
    void SliderSheepMovingAnimation();
    void P2_SliderSheepMovingAnimation();
    // Run on the lane behaviour that handled the tap, not on this controller.
    engine::Routine LineInterctableFalse(std::vector<ObjectRef> lanes);

    // Computer opponent. The cycle is started by its name "GeneratePlayer2Sheep".
    engine::Routine GeneratePlayer2Sheep();
    void LoadingPlayer2Sheep();

    // Scores, win check and game over.
    void ScoreValue(ObjectRef scoreBar, float currentFill, float targetFill);
    void AnimationScoreText(ObjectRef dropLabel, int points);
    void CheckWin();
    void GameOver();
    void SetWinngingAndLossingCount(ObjectRef resultLabel, const std::string& text, const engine::Color& color,
                                    ObjectRef counterLabel);
    int WinningAndLosssingValue(ObjectRef counterLabel);

    // Match reset.
    void ResetGameplay();
    void DestroyLineChilds(const std::vector<ObjectRef>& lanes);
    void ResetScore(ObjectRef scoreBar, ObjectRef counter, ObjectRef dropLabel);
    void TweenCancle();
    void TweenResume();

    static void registerType(engine::TypeRegistry& registry);

private:
    // A refused waiting sheep stays in view for a moment before it goes.
    engine::Routine DestroyAfter(ObjectRef target, double seconds);
    // The computer's wait when it found no free lane: its head stays, and the
    // placement is tried again afterwards.
    engine::Routine RetryPlayer2Sheep();
};
