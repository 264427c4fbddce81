// A small but complete match scene, made in code, for the game's tests.
//
// Layout (y up, side 1 at the bottom). Everything below "Canvas" sits under
// its local scale of 10/1920, so the positions given here are layout units;
// world positions are world units (1 layout unit = 10/1920 world units).
//
//   GameController              GameController (the match controller)
//   Audio                       AdioManager with 8 clips "effect0".."effect7"
//   UI                          UIController
//   Stack                       StackManager
//   Canvas
//     LineImages/Line1, Line2   lane images (LineImageRef) at x = -150 / 150,
//                               children "Player1" and "Player2", each holding
//                               a hidden half-lane highlight "Highlight"
//     Player1/Lines/Line1, Line2
//                               side 1's lanes (p1_sheepLines) at
//                               (-150 / 150, -480), 200 x 960: Image, Button
//                               (LineClick with the lane), LineController;
//                               child 0 "SpawnPoint" at local (0, -220) (layout
//                               y -700): tag "Spawn", trigger box 100 x 300,
//                               SpawnobjectController "Player1"
//     Player2/Lines/Line1, Line2
//                               side 2's lanes, mirrored: (x, 480), spawn point
//                               at local (0, 220), P2_LineClick, "Player2"
//     LineParents               generateLineParent
//     Queue1/Slot0, Slot1, Slot2
//                               side 1's queue slots (loadSpawnObjPosList) at
//                               (400, -560 / -640 / -720); Slot2 holds
//                               "RefillImage" (Image, its child 0 the ready
//                               marker "Ready") and "SheepPrefabClone3"
//     Queue2/Slot0, Slot1, Slot2
//                               side 2's (p2_LoadSpawnObjList) at
//                               (400, 560 / 640 / 720), the same children
//     ComputerHead              p2_sheepPrefabPos at (400, 820)
//     Score                     Player1scorevalue / Player2scorevalue (Image,
//                               fill 1), Player1ScoreValueText /
//                               Player2ScoreValueText (Text "100"),
//                               Player1AnimScoreText / Player2AnimScoreText
//                               (Text "", hidden)
//     NoSpace1/Line1, Line2     side 1's no-space texts (noSpaceText), hidden
//     NoSpace2/Line1, Line2     side 2's (p2_NoSpaceText), hidden
//     Crackers                  crackersObjs
//     EmojiSpawn                emojiSpawnPoint of the UIController
//     WinPanal                  winPanal, hidden: "Player1/PlayerName" and
//                               "Player2/PlayerName" labels, "Player1Result"
//                               and "Player2Result" (the result labels), and
//                               the four counter labels (Text "0"), each in
//                               its own hidden parent: Player1WinBox/
//                               player1WinningCount, Player1LossBox/
//                               player1LossingCount, Player2WinBox/
//                               player2WinningCount, Player2LossBox/
//                               player2LossingCount
//     Player1Destroy            player1Destroy at (0, -960): tag "Destroy",
//     Player2Destroy            solid static box 1080 x 60; player2Destroy at
//                               (0, 960)
//     HomePanal                 homePanal (opened before the first frame):
//                               ComputerButton, LocalButton, SoundButton (its
//                               child "Icon" the icon image)
//     GamePlayPanal             gamePlayPanal, hidden: PauseButton
//     ScoreCanvas               scoreCanvasRef, hidden, kScoreCanvasChildren
//                               children "ScoreItem<i>"
//     PausePanal                pausePanal, hidden: ResumeButton, HomeButton,
//                               SoundButton
//     ExitPanal                 exitPanal, hidden: YesButton, NoButton
//     EmojiPanal                emojipanal, hidden: buttons "emoji0", "emoji1"
//                               (GenerateEmoji with themselves; their
//                               pictures are named as they are)
//     EmojiPath/Point<i>        pathObj, at kEmojiPathLayout
//     HandSpawn, HandParent     handSpawnPoint (at the first hand point),
//                               handParentRef
//     HandPath/Point<i>         handPathObj, at kHandPathLayout
//   WinPanal also holds HomeButton and ReplayButton. Every menu button sits
//   at x = -450, clear of the lanes, and is bound to the UIController.
//
// Templates:
//   Sheep1_<k>, Sheep2_<k>      three sheep kinds a side (kSheepKinds), tags
//                               "1" and "2": RectTransform 60 x 60, a disabled
//                               solid 60 x 60 box, a Body, a SheepController
//                               with direction (0, 1, 0) or (0, -1, 0) and
//                               PlayerName; children "Head" (picture
//                               "p<side>_head<k>"), "GameObject" with "Leg" and
//                               "Body", "ZText". Images are grey until launch.
//                               Side 1's bodies are Kinematic (the launch makes
//                               them Dynamic); side 2's are Dynamic already,
//                               because the computer leaves the body as the
//                               template has it and a pair only reports when
//                               one of its bodies is Dynamic.
//   Lowered heads               "p<side>_down<k>"
//   LineParent                  the group: children 0 "Player1Sheep", 1
//                               "Player2Sheep", 2 "Player2Total" and 3
//                               "Player1Total" (hidden, each with a Text child
//                               0), "Cloud" (hidden Image); LineParentController
//                               with speed 0.5
//   LoadImage                   the queue head: Image + RectTransform 40 x 40
//   FullLineHighlight           the full-lane highlight: Image + RectTransform
//   Emoji                       the flying emoji: Image + RectTransform
//   Hand                        the tutorial hand: Image "hand", child 0
//                               "Ring" (Image "ring")
//
// Geometry: a spawn area is 300 tall and the destroy zones lie 80 behind the
// far ones, so a lone sheep of any kind that walks the whole lane stays more
// than 1.2 s in the other side's spawn area (about 1.56 s at the fastest
// speed) and leaves it before it reaches the destroy zone.
//
// Only the creation hooks have run when the constructor returns; the first
// step runs the start hooks. The controllers are services of the fixture's
// own world, so fixtures never see each other's.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/services/SettingsStore.h"
#include "engine/world/World.h"
#include "game/match/SelectStage.h"

class GameController;
class LineController;
class SpawnobjectController;
class UIController;

namespace game_test {

enum class Side { Player1, Player2 };

struct SheepKind {
    float speed;  // world units per second
    int fightPoint;
    int scorePoint;
};

// The same three kinds on both sides, by kind index.
inline constexpr std::array<SheepKind, 3> kSheepKinds{{{0.8f, 40, 1}, {1.0f, 30, 2}, {1.2f, 20, 4}}};
inline constexpr int kLanesPerSide = 2;
inline constexpr int kSlotsPerSide = 3;
inline constexpr double kFrame = 1.0 / 60.0;
// The screens: the score canvas's children, and the layout points of the
// tutorial hand's path (the hand travels from the second to the fourth) and
// of the emoji path.
inline constexpr int kScoreCanvasChildren = 7;
inline constexpr std::array<engine::Vec2, 5> kHandPathLayout{
    {{-150.0f, -800.0f}, {-150.0f, -700.0f}, {-100.0f, -450.0f}, {150.0f, -300.0f}, {250.0f, -250.0f}}};
inline constexpr std::array<engine::Vec2, 8> kEmojiPathLayout{{{-300.0f, -700.0f},
                                                               {-250.0f, -600.0f},
                                                               {-150.0f, -450.0f},
                                                               {0.0f, -300.0f},
                                                               {150.0f, -150.0f},
                                                               {250.0f, 0.0f},
                                                               {300.0f, 150.0f},
                                                               {350.0f, 300.0f}}};

class MatchFixture {
public:
    // With a store given, the world keeps its settings there instead of in
    // `settings`, so a later fixture can read what this one wrote.
    explicit MatchFixture(std::uint64_t seed = 1, engine::SettingsStore* store = nullptr);
    MatchFixture(const MatchFixture&) = delete;
    MatchFixture& operator=(const MatchFixture&) = delete;

private:
    struct Types {
        engine::TypeRegistry registry;
        Types();
    };
    Types types_;

public:
    // The services the world uses, here so that tests can read them.
    engine::CapturingLog log;
    engine::ScriptedInput input;
    engine::MemorySettingsStore settings;
    engine::RecordingAudioOutput audio;
    engine::World world;

    GameController& game() const;
    UIController& ui() const;

    // ----- Frames ----------------------------------------------------------
    void step(int frames = 1);
    // Whole frames of kFrame until at least `seconds` of game time have passed
    // (of real time while the time scale is 0).
    void stepSeconds(double seconds);
    // Steps until `done` holds (checked after every frame); false if it did
    // not within `maxSeconds`.
    bool stepUntil(const std::function<bool()>& done, double maxSeconds);

    // ----- Taps ------------------------------------------------------------
    // Presses and releases at the centre of the object's rectangle through
    // the world's input, and runs that frame.
    void tap(const engine::SceneObject& object);
    // The layout point tap() presses: the centre of the object's rectangle.
    engine::Vec2 tapPoint(const engine::SceneObject& object) const;
    void tapLane(Side side, int index) { tap(lane(side, index)); }
    // Taps the object at this path below the canvas ("HomePanal/LocalButton").
    void tap(std::string_view path) { tap(*find(path)); }
    // The back key goes down in the next frame, which runs.
    void pressBackKey();

    // ----- Finding things ----------------------------------------------------
    // A path below the canvas ("Queue1/Slot2/RefillImage"), or nullptr.
    engine::SceneObject* find(std::string_view path) const;
    engine::SceneObject& lane(Side side, int index) const;
    SpawnobjectController& spawnPoint(Side side, int index) const;
    LineController& line(Side side, int index) const;
    engine::SceneObject& slot(Side side, int index) const;
    // The head a slot shows: "LoadImage<i>" in slots 0 and 1, the container's
    // "LoadImage2" in slot 2. nullptr when there is none.
    engine::SceneObject* queueHead(Side side, int slotIndex) const;
    engine::SceneObject& refillImage(Side side) const;
    engine::SceneObject& readyMarker(Side side) const;
    engine::SceneObject& computerHolder() const;
    // The sheep in a lane: its children after the spawn point that carry a
    // SheepController.
    std::vector<engine::SceneObject*> sheepIn(const engine::SceneObject& laneObject) const;
    std::vector<engine::SceneObject*> sheepIn(Side side) const;
    // The kind a head shows: the index of its picture in the side's head
    // pictures, -1 when it is not one of them.
    int kindOf(Side side, const engine::SceneObject& head) const;

    // ----- Match set-up ------------------------------------------------------
    // What a mode button does to the field, the screens and the tutorial
    // hand aside: sets the mode, shows or hides side 2's queue and computer
    // head, locks or unlocks side 2's lanes, and builds the queues.
    void startMatch(SelectStage mode);
    // A waiting sheep of the given kind in a lane, made as the lanes'
    // generator makes one (listed in the lane's spawnObj, isgenerate set).
    engine::SceneObject& addWaitingSheep(Side side, int laneIndex, int kind);

    // Log lines of exceptions caught at a hook, handler, routine or tween.
    std::vector<std::string> errors() const;
};

// A test with a fresh fixture (seed 1) that fails when a hook threw; as
// MatchParamTest, over a table of cases.
template <typename Base>
class MatchTestOn : public Base {
protected:
    MatchFixture f;
    void TearDown() override { EXPECT_THAT(f.errors(), ::testing::IsEmpty()); }
};
using MatchTest = MatchTestOn<::testing::Test>;
template <typename Case>
using MatchParamTest = MatchTestOn<::testing::TestWithParam<Case>>;

}  // namespace game_test
