// How a match's end reads to the people holding the phone, and how a goal
// reads: the words for each ending, its sound, its celebration, the back
// key on the win screen; the points a goal takes and the counter's pulse.
// Seeded matches on the game's own scene, played by taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Text.h"
#include "game/match/GameController.h"
#include "game/match/MatchOutcome.h"
#include "game/ui/UIController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using engine::SceneObject;
using sdl_test::GameSceneDriver;

constexpr const char* kWin = MatchOutcome::kYouWin;
constexpr const char* kLose = MatchOutcome::kYouLose;

struct EndingCase {
    const char* name;
    SelectStage mode;
    bool player2Lost;
    bool halfTurn;  // side 2's online device
    // Side 1's and side 2's headline; null where none shows.
    const char* side1;
    const char* side2;
    bool celebrates;
};

TEST(MatchEndingTest, EachEndingsWordsAndWhetherItCelebrates) {
    const EndingCase cases[] = {
        {"computer beaten", SelectStage::computer, true, false, kWin, nullptr, true},
        {"computer won", SelectStage::computer, false, false, nullptr, kLose, false},
        {"local, side 1 won", SelectStage::local, true, false, kWin, kLose, true},
        {"local, side 2 won", SelectStage::local, false, false, kLose, kWin, true},
        {"online side 1 won", SelectStage::online, true, false, kWin, nullptr, true},
        {"online side 2 won", SelectStage::online, true, true, kLose, nullptr, false},
        {"online side 2 lost", SelectStage::online, false, true, nullptr, kWin, true},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen screen;
        screen.halfTurn = c.halfTurn;
        const MatchOutcome outcome = MatchOutcome::of(c.mode, c.player2Lost, screen);
        EXPECT_EQ(outcome.celebrates(), c.celebrates);
        for (int side : {1, 2}) {
            const char* expected = side == 1 ? c.side1 : c.side2;
            EXPECT_EQ(outcome.headlineShown(side), expected != nullptr) << "side " << side;
            if (expected != nullptr) {
                EXPECT_STREQ(outcome.headline(side), expected) << "side " << side;
            }
        }
    }
}

GameController& match(GameSceneDriver& game) {
    return *game.world.service<GameController>();
}

// A computer match side 1 never taps (the computer wins), or a local match
// in which side 1 taps every lane in turn and side 2 never does (side 1 wins).
bool playToTheEnd(GameSceneDriver& game, bool local) {
    game.step();
    if (!game.click(local ? "LocalBtnClick" : "ComputerBtnClick")) return false;
    for (int frame = 0; frame < 60 * 400 && !match(game).IsGameover; ++frame) {
        if (local && frame % 18 == 0) game.tapLane(1, frame / 18 % 5);
        game.step();
    }
    return match(game).IsGameover;
}

SceneObject& part(GameSceneDriver& game, const char* path) {
    SceneObject* found = game.world.find(std::string("Canvas/ScoreCanvas/WinPanal/") + path);
    if (found == nullptr) throw std::runtime_error(std::string("no ") + path);
    return *found;
}

std::string words(GameSceneDriver& game, const char* path) {
    return part(game, path).getComponent<engine::Text>()->text;
}

std::vector<std::string> played(GameSceneDriver& game) {
    return dynamic_cast<engine::RecordingAudioOutput&>(game.world.audio()).played();
}

std::size_t shownChildren(const SceneObject& holder) {
    const std::vector<SceneObject*> children = holder.children();
    return static_cast<std::size_t>(
        std::count_if(children.begin(), children.end(), [](const SceneObject* c) { return c->shown(); }));
}

TEST(MatchEndingTest, ALossToTheComputerSaysSoOverItsCardAndSighs) {
    GameSceneDriver game;
    ASSERT_TRUE(playToTheEnd(game, false));
    game.stepSeconds(1.0);
    EXPECT_TRUE(part(game, "Player2Headline").shown());
    EXPECT_EQ(words(game, "Player2Headline"), kLose);
    EXPECT_FALSE(part(game, "Player1Headline").shown());
    // The cards say what they always did.
    EXPECT_EQ(words(game, "Player1Result"), "Loss");
    EXPECT_EQ(words(game, "Player2Result"), "Win");
    EXPECT_EQ(words(game, "Player1/PlayerName"), "Player1");
    EXPECT_EQ(words(game, "Player2/PlayerName"), "Computer \u00b7 Easy");
    // Nothing celebrates the computer: no flock, confetti or fireworks.
    EXPECT_EQ(shownChildren(part(game, "Player2Headline")), 0u);
    EXPECT_FALSE(part(game, "Confetti").shown());
    EXPECT_EQ(shownChildren(part(game, "Fireworks")), 0u);
    const std::vector<std::string> clips = played(game);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back(), "aw");
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "match_over"), 0);
    // The headline reads upright to the one player, above the card's top.
    const SceneObject& headline = part(game, "Player2Headline");
    EXPECT_LT(std::abs(std::remainder(headline.eulerAngles().z, 360.0f)), 1.0f);
}

TEST(MatchEndingTest, ALocalMatchTellsEachHalfItsOwnResultAndTheWinnersFlockCheers) {
    GameSceneDriver game;
    ASSERT_TRUE(playToTheEnd(game, true));
    ASSERT_EQ(words(game, "Player1Result"), "Win");
    const std::vector<std::string> clips = played(game);
    EXPECT_EQ(clips.back(), "match_over");
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "aw"), 0);

    SceneObject& mine = part(game, "Player1Headline");
    SceneObject& theirs = part(game, "Player2Headline");
    EXPECT_EQ(words(game, "Player1Headline"), kWin);
    EXPECT_EQ(words(game, "Player2Headline"), kLose);
    // Each faces its own player: side 2's turned half a turn.
    EXPECT_LT(std::abs(std::remainder(mine.eulerAngles().z, 360.0f)), 1.0f);
    EXPECT_NEAR(std::abs(std::remainder(theirs.eulerAngles().z, 360.0f)), 180.0f, 1.0f);
    EXPECT_EQ(shownChildren(theirs), 0u);

    // The winner's flock hops, and confetti falls over the winner's half.
    game.stepSeconds(0.8);
    EXPECT_GT(shownChildren(part(game, "Fireworks")), 0u);
    ASSERT_EQ(shownChildren(mine), mine.childCount());
    float highest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        game.step();
        for (const SceneObject* sheep : mine.children()) highest = std::max(highest, sheep->localPosition().y);
    }
    EXPECT_GT(highest, 10.0f);
    const SceneObject& confetti = part(game, "Confetti");
    EXPECT_GT(shownChildren(confetti), 0u);
    for (const SceneObject* piece : confetti.children()) {
        if (piece->shown()) {
            EXPECT_LT(piece->position().y, 0.1f) << "over side 1's half";
        }
    }

    // Home, and it is all put away.
    ASSERT_TRUE(game.click("HomeBtnClick"));
    EXPECT_FALSE(mine.shown());
    EXPECT_FALSE(confetti.shown());
    for (const SceneObject* sheep : mine.children()) EXPECT_FLOAT_EQ(sheep->localPosition().y, -6.0f);
}

}  // namespace
