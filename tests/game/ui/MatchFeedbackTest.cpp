// What a player sees of goals and of a match's end, on the game's own scene:
// seeded matches played by taps, as in real play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/GameController.h"
#include "game/ui/MatchFeedback.h"
#include "game/ui/UIController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using engine::SceneObject;
using sdl_test::GameSceneDriver;

constexpr float kNear = 0.05f;  // world units

GameController& match(GameSceneDriver& game) {
    return *game.world.service<GameController>();
}

std::string text(const engine::ObjectRef& label) {
    return label->getComponent<engine::Text>()->text;
}

float distance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.y - b.y));
}

// Side 1 sends sheep down the middle lanes until a goal is scored against
// either side; true once the goal's frame has run.
bool playToTheFirstGoal(GameSceneDriver& game) {
    game.step();
    if (!game.click("ComputerBtnClick")) return false;
    GameController& m = match(game);
    for (int frame = 0; frame < 60 * 120; ++frame) {
        if (frame % 24 == 0) game.tapLane(1, 1 + frame / 24 % 3);
        game.step();
        if (text(m.Player1ScoreValueText) != "100" || text(m.Player2ScoreValueText) != "100") return true;
    }
    return false;
}

bool playToTheWinScreen(GameSceneDriver& game, bool local) {
    game.step();
    if (!game.click(local ? "LocalBtnClick" : "ComputerBtnClick")) return false;
    for (int frame = 0; frame < 60 * 400 && !match(game).IsGameover; ++frame) {
        if (local && frame % 36 == 0) game.tapLane(1, frame / 36 % 5);
        game.step();
    }
    return match(game).IsGameover;
}

// The part's world turn in degrees, from 0 up to 360.
float worldTurn(const SceneObject& part) {
    const float z = std::fmod(part.eulerAngles().z, 360.0f);
    return z < 0.0f ? z + 360.0f : z;
}

// Side 2's counter, points label and win card with its name and result:
// upright to side 1's player, or turned half a turn to a player at the top,
// with the card's name band above its result as that player reads it.
void expectSide2Facing(GameSceneDriver& game, bool upright) {
    SCOPED_TRACE(upright ? "upright" : "turned");
    GameController& m = match(game);
    SceneObject* panel = game.world.service<UIController>()->winPanal.get();
    SceneObject* card = nullptr;
    for (SceneObject* child : panel->children()) {
        if (child->name() == "Card" && child->localPosition().y > 0.0f) card = child;
    }
    ASSERT_NE(card, nullptr);
    SceneObject* name = panel->find("Player2/PlayerName");
    SceneObject* result = panel->find("Player2Result");
    const float turn = upright ? 0.0f : 180.0f;
    for (const SceneObject* part : {m.Player2ScoreValueText.get(), m.Player2AnimScoreText.get(), card, name, result}) {
        const float off = std::abs(worldTurn(*part) - turn);
        EXPECT_LT(std::min(off, 360.0f - off), 1.0f) << part->name();
    }
    const float upwards = upright ? 1.0f : -1.0f;
    EXPECT_GT(upwards * (name->position().y - result->position().y), 0.0f);
    EXPECT_FLOAT_EQ(card->localPosition().y, 465.0f) << "the card stays in its place";
}

std::vector<SceneObject*> shownChildren(const SceneObject* holder) {
    std::vector<SceneObject*> shown;
    for (SceneObject* child : holder->children()) {
        if (child->shown()) shown.push_back(child);
    }
    return shown;
}

// Every counter's plate, as drawn, lies inside the canvas.
void expectCountersInside(GameSceneDriver& game, float& largest) {
    engine::DrawList list;
    engine::appendWorld(game.world, list);
    for (const engine::DrawItem& item : list) {
        if (item.sprite != "counter_plate") continue;
        largest = std::max(largest, item.size.x);
        for (const engine::Vec2& corner : item.corners) {
            EXPECT_LE(std::abs(corner.x), engine::kCanvasWidth / 2.0f + 0.01f);
            EXPECT_LE(std::abs(corner.y), engine::kCanvasHeight / 2.0f + 0.01f);
        }
    }
}

// The burst stands where the sheep scored; the points it took stand beside
// it towards the field's middle, clear of the sheep, in the conceding side's
// colour, and rise as they fade; the counter pulses without leaving the screen.
TEST(MatchFeedbackTest, AGoalsPointsStandBesideTheBurstInTheConcedingColourAndTheCounterPulsesInside) {
    GameSceneDriver game;
    ASSERT_TRUE(playToTheFirstGoal(game));
    GameController& m = match(game);
    const bool againstPlayer2 = text(m.Player2ScoreValueText) != "100";
    const engine::ObjectRef counter = againstPlayer2 ? m.Player2ScoreValueText : m.Player1ScoreValueText;
    const engine::ObjectRef points = againstPlayer2 ? m.Player2AnimScoreText : m.Player1AnimScoreText;
    const SceneObject* bursts = game.world.find("Canvas/GamePlayPanal/GoalBursts");
    ASSERT_NE(bursts, nullptr);
    const std::vector<SceneObject*> shown = shownChildren(bursts);
    ASSERT_EQ(shown.size(), 1u);
    const engine::Vec3 scoredAt = shown[0]->position();

    const int taken = 100 - std::stoi(text(counter));
    EXPECT_EQ(text(points), "-" + std::to_string(taken));
    const engine::Color colour = points->getComponent<engine::Text>()->color;
    EXPECT_GT(againstPlayer2 ? colour.r : colour.b, (againstPlayer2 ? colour.b : colour.r) + 0.3f)
        << "side 1's blue, side 2's red";
    // Same lane, towards the middle, with the largest sheep's half and the
    // label's half between their centres.
    const float unit = engine::kWorldUnitsPerLayoutUnit;
    EXPECT_NEAR(points->position().x, scoredAt.x, kNear);
    const float gap = (std::abs(scoredAt.y) - std::abs(points->position().y)) / unit;
    EXPECT_GE(gap, 75.0f + 55.0f);
    EXPECT_LT(gap, 250.0f) << "beside the burst, not across the field";

    const engine::Vec3 counterHome = counter->position();
    float largest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        expectCountersInside(game, largest);
        game.step();
    }
    EXPECT_GT(largest, 88.0f * 1.3f) << "the counter pulsed";
    EXPECT_GT((std::abs(scoredAt.y) - std::abs(points->position().y)) / unit, gap + 30.0f) << "the points rose";
    EXPECT_LT(points->getComponent<engine::Text>()->color.a, 0.7f);
    EXPECT_FLOAT_EQ(counter->localScale().x, 1.0f);
    EXPECT_LT(distance(counter->position(), counterHome), 1e-4f) << "back in its place";
    game.stepSeconds(1.0);
    EXPECT_FALSE(points->shown());
    EXPECT_TRUE(shownChildren(bursts).empty());
}

TEST(MatchFeedbackTest, TheWinScreenMovesInAndSettlesWithNothingFrozenBehindIt) {
    GameSceneDriver game;
    ASSERT_TRUE(playToTheWinScreen(game, false));
    UIController& ui = *game.world.service<UIController>();
    SceneObject* panel = ui.winPanal.get();
    ASSERT_TRUE(panel->shown());
    SceneObject* shade = panel->child(0);
    SceneObject* card = panel->find("Card");
    const engine::Vec3 cardHome(0.0f, 465.0f, 0.0f);

    // Under way: the dim fading in, the cards still beyond the screen.
    game.step();
    EXPECT_LT(shade->getComponent<engine::Image>()->color.a, 0.7f);
    EXPECT_GT(std::abs(card->localPosition().y), cardHome.y + 100.0f);
    // Nothing of the match left half faded: no lane highlight, no points label.
    engine::DrawList list;
    engine::appendWorld(game.world, list);
    for (const engine::DrawItem& item : list) {
        EXPECT_NE(item.sprite, "half_line");
        EXPECT_NE(item.sprite, "full_line");
        EXPECT_FALSE(item.kind == engine::DrawItem::Kind::Label && item.text.starts_with("-")) << item.text;
    }
    EXPECT_FALSE(match(game).Player1AnimScoreText->shown());
    EXPECT_FALSE(match(game).Player2AnimScoreText->shown());

    // Then the winner's card cheers, with no fireworks over the computer
    // that beat the player, and everything settles where the scene puts it,
    // with no motion left running.
    game.stepSeconds(0.9);
    EXPECT_TRUE(shownChildren(panel->find("Fireworks")).empty());
    game.stepSeconds(1.6);
    EXPECT_FLOAT_EQ(shade->getComponent<engine::Image>()->color.a, 0.7f);
    for (SceneObject* part : panel->children()) EXPECT_FLOAT_EQ(part->localScale().x, 1.0f) << part->name();
    EXPECT_FLOAT_EQ(std::abs(card->localPosition().y), cardHome.y);
    EXPECT_TRUE(shownChildren(panel->find("Fireworks")).empty());
    EXPECT_EQ(game.world.tweens().runningCount(), 0u);
    // A match against the computer shows its counts, not the points left.
    EXPECT_TRUE(ui.player1WinningCount->parent()->shown());
    EXPECT_FALSE(panel->find("Player1PointsBox")->shown());

    // Replayed, the entrance starts afresh.
    ASSERT_TRUE(game.click("RePlayBtnClick"));
    EXPECT_FALSE(panel->shown());
}

// Against the computer the one player holds the phone from side 1's end:
// the computer's counter, points and card read upright to them. A local
// match after it turns them back to the player at the top.
TEST(MatchFeedbackTest, TheComputersSideReadsUprightAndALocalMatchTurnsItBack) {
    GameSceneDriver game;
    ASSERT_TRUE(playToTheWinScreen(game, false));
    game.stepSeconds(2.5);
    expectSide2Facing(game, true);
    ASSERT_TRUE(game.click("HomeBtnClick"));
    ASSERT_TRUE(game.click("LocalBtnClick"));
    expectSide2Facing(game, false);
}

// The match's end stops every tween: a tutorial hand the player never
// answered must not stay in view behind the win screen. A replay shows it
// again where it stood, as a replay always has.
TEST(MatchFeedbackTest, TheTutorialHandIsGoneBehindTheWinScreenAndAReplayShowsItAgain) {
    GameSceneDriver game;
    ASSERT_TRUE(playToTheWinScreen(game, false));
    game.step();
    UIController& ui = *game.world.service<UIController>();
    ASSERT_TRUE(ui.handCloneObj);
    EXPECT_FALSE(ui.handCloneObj->shown());
    engine::DrawList list;
    engine::appendWorld(game.world, list);
    for (const engine::DrawItem& item : list) EXPECT_NE(item.sprite, "hand");

    ASSERT_TRUE(game.click("RePlayBtnClick"));
    EXPECT_TRUE(ui.handCloneObj->shown());
}

TEST(MatchFeedbackTest, ALocalMatchsCardsShowThePointsEachSideHadLeft) {
    GameSceneDriver game;
    ASSERT_TRUE(playToTheWinScreen(game, true));
    game.stepSeconds(2.5);
    UIController& ui = *game.world.service<UIController>();
    SceneObject* panel = ui.winPanal.get();
    EXPECT_FALSE(ui.player1WinningCount->parent()->shown());
    GameController& m = match(game);
    for (const auto& [box, counter] : {std::pair{"Player1PointsBox", m.Player1ScoreValueText},
                                       std::pair{"Player2PointsBox", m.Player2ScoreValueText}}) {
        SceneObject* shown = panel->find(box);
        ASSERT_TRUE(shown->shown()) << box;
        EXPECT_EQ(shown->find("Count")->getComponent<engine::Text>()->text, text(counter)) << box;
    }
    expectSide2Facing(game, false);
    // The loser's reads "0"; the results keep the game's colours.
    EXPECT_TRUE(text(m.Player1ScoreValueText) == "0" || text(m.Player2ScoreValueText) == "0");
    ASSERT_TRUE(game.click("HomeBtnClick"));
    EXPECT_FALSE(panel->find("Player1PointsBox")->shown());
}

}  // namespace
