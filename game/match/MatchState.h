// The state of a match and the scene references of the field: the match
// controller's fields, apart from its behaviour so that the lanes' groups and
// the sheep below the controller can read them. The world hands out its match
// controller's state as world.service<MatchState>() (the same object as
// world.service<GameController>()).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/TemplateRef.h"
#include "game/match/ComputerLevel.h"
#include "game/match/SelectStage.h"
#include "game/services/AdioManager.h"

struct MatchState {
    using ObjectRef = engine::ObjectRef;
    using TemplateRef = engine::TemplateRef;
    using Sprite = engine::Sprite;

    // One side's part of the state: both sides run the same steps, each over
    // its own entries of this table. Where the sides behave differently, the
    // difference is a column of it.
    struct Side {
        const char* name;  // "Player1" or "Player2"
        std::vector<ObjectRef> MatchState::*queue;
        std::vector<Sprite> MatchState::*heads;
        std::vector<Sprite> MatchState::*downHeads;
        std::vector<TemplateRef> MatchState::*templates;
        std::vector<ObjectRef> MatchState::*lanes;
        ObjectRef MatchState::*selectedLane;
        bool MatchState::*refillFlag;
        bool MatchState::*queueReady;
        // The lane lock after a launch is on: a press on the side's lanes is
        // refused, and so is a computer's tap.
        bool MatchState::*lanesLocked;
        int MatchState::*kind;
        ObjectRef MatchState::*scoreBar;
        ObjectRef MatchState::*counter;
        ObjectRef MatchState::*dropLabel;
        // The destroy zone this side's sheep walk towards.
        ObjectRef MatchState::*farDestroyZone;
        bool upsideDownHeads;  // the queue faces the player at the top
        float extraOffsetY;    // added to a new waiting sheep's local y
        float launchShift;     // added to a launched sheep's local y
        // Side 1 hides its ready mark at a launch; side 2's refill hides it
        // while it runs and says so when it ends.
        bool launchHidesReadyMark;
        bool refillHidesReadyMark;
        const char* refillDoneLine;  // or null
        // Side 2 is the computer's in a match against it. Its queue moves on
        // after a launch only when a player or a computer that plays by the
        // queue has it, with a selected lane and a ready queue; the first
        // computer launches without a queue.
        bool computerSide;
    };
    // The rules' times: a side's refill after a launch, and how long its
    // lanes refuse taps after one.
    static constexpr double kRefillSeconds = 4.5;
    static constexpr double kLaneLockSeconds = 1.0;

    static const Side kPlayer1Side;
    static const Side kPlayer2Side;
    // Side 1 for "Player1", side 2 for any other name.
    static const Side& sideOf(const std::string& playerName);
    // The side of that name, or null.
    static const Side* sideNamed(const std::string& playerName);

    // Fields, in declaration order; all but templist come from the scene.
    SelectStage selectstage = SelectStage::computer;
    // Whether people play both sides (on this device or two), not the game.
    bool twoPlayers() const { return selectstage == SelectStage::local || selectstage == SelectStage::online; }
    // The computer's level in a match against it (the home screen's choice,
    // kept in the settings); not a scene field.
    ComputerLevel computerLevel = ComputerLevel::easy;
    // Whether the computer plays its side by the queue, as a player does (every
    // level above Easy), rather than by the first computer's cycle.
    bool computerPlaysByQueue() const {
        return selectstage == SelectStage::computer && computerLevel != ComputerLevel::easy;
    }
    // Whether a person's presses play the side's lanes.
    bool personPlays(const Side& side) const { return !side.computerSide || twoPlayers(); }
    // Whether the side plays by its queue (a person, or a computer that does).
    bool playsByQueue(const Side& side) const { return personPlays(side) || computerPlaysByQueue(); }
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
    // Not scene fields: the lane locks of either side.
    bool p1_LanesLocked = false;
    bool p2_LanesLocked = false;
};
