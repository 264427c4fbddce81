/*
 * These tests follow a lost point from the score bar to the win screen. ScoreValue animates a bar
 * for a second and then has the result checked; CheckWin reads the counters and bars, picks the
 * loser and ends the match; GameOver stops the running tweens and opens the win screen. The tests
 * set bars and counter texts by hand, so combinations that play would rarely give can be tried.
 * Result texts, the win and loss labels and the stored counts are then compared, with counting
 * expected in computer matches and not in local ones.
 */
#include <algorithm>
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/GameController.h"
#include "game/services/StackManager.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

using engine::ObjectRef;
using engine::SceneObject;

const engine::Color kGreen{0.0f, 0.4f, 0.0f, 1.0f};
const engine::Color kRed{255.0f, 0.0f, 0.0f, 1.0f};

engine::Text& text(const ObjectRef& o) {
    return *o->getComponent<engine::Text>();
}
float fill(const ObjectRef& o) {
    return o->getComponent<engine::Image>()->fillAmount;
}
void setFill(const ObjectRef& o, float v) {
    o->getComponent<engine::Image>()->fillAmount = v;
}

class ScoreAndWinTest : public MatchTest {
protected:
    GameController& g = f.game();
    UIController& ui = f.ui();

    bool logged(const std::string& line) const { return f.log.contains(line); }

    // Bars and counters are set separately because the win check treats them differently: a
    // counter is compared as text, and a bar matters as a tie-breaker.
    void setScores(float fill1, float fill2, const char* counter1, const char* counter2) {
        setFill(g.Player1scorevalue, fill1);
        setFill(g.Player2scorevalue, fill2);
        text(g.Player1ScoreValueText).text = counter1;
        text(g.Player2ScoreValueText).text = counter2;
    }
};

// One fresh fixture per case: each case starts from a new match.
TEST(WinCheckTest, AZeroCounterLosesAndTheEmptierBarDecidesOnlyBetweenTwo) {
    struct Case {
        float fill1, fill2;
        const char* counter1;
        const char* counter2;
        int loser;  // 0: no decision
    };
    // In the first case counter 2 reads "0", so side 2 loses: its bar is set to 0 and side 1's
    // stays at 0.5. The last case shows that the text must be exactly "0", since "00" and "0.0"
    // decide nothing.
    for (const Case& c :
         {Case{0.5f, 0.3f, "20", "0", 2}, Case{0.4f, 0.4f, "0", "50", 1}, Case{0.3f, 0.5f, "0", "10", 1},
          // A zero counter loses also when its bar is the fuller one.
          Case{0.3f, 0.5f, "50", "0", 2}, Case{0.5f, 0.3f, "0", "20", 1}, Case{0.4f, 0.4f, "30", "0", 2},
          // Both at zero: the emptier bar loses, equal bars check side 1.
          Case{0.5f, 0.3f, "0", "0", 2}, Case{0.3f, 0.5f, "0", "0", 1}, Case{0.4f, 0.4f, "0", "0", 1},
          // No counter at zero: no decision, whatever the bars.
          Case{0.0f, 0.5f, "1", "10", 0}, Case{0.4f, 0.4f, "00", "0.0", 0}}) {
        SCOPED_TRACE(std::to_string(c.fill1) + " " + std::to_string(c.fill2) + " " + c.counter1 + " " + c.counter2);
        MatchFixture m;
        GameController& game = m.game();
        UIController& screens = m.ui();
        // The mode is set without starting a match, which is enough for the check; it also decides
        // the second player's name on the win screen.
        game.selectstage = SelectStage::computer;
        setFill(game.Player1scorevalue, c.fill1);
        setFill(game.Player2scorevalue, c.fill2);
        text(game.Player1ScoreValueText).text = c.counter1;
        text(game.Player2ScoreValueText).text = c.counter2;

        game.CheckWin();

        EXPECT_EQ(game.IsGameover, c.loser != 0);
        EXPECT_EQ(screens.winPanal->activeSelf(), c.loser != 0);
        EXPECT_EQ(m.log.contains("GAMEOVER"), c.loser != 0);
        // Without a decision the check must leave no trace: both bars keep their fill and the
        // result text stays empty.
        if (c.loser == 0) {
            EXPECT_FLOAT_EQ(fill(game.Player1scorevalue), c.fill1);
            EXPECT_FLOAT_EQ(fill(game.Player2scorevalue), c.fill2);
            EXPECT_EQ(text(screens.player1LossAndWinText).text, "");
            continue;
        }
        const bool side1Lost = c.loser == 1;
        // The loser's bar is emptied even if it still showed something, as with 0.5 in the case
        // where side 2 loses with the fuller bar.
        EXPECT_FLOAT_EQ(fill(side1Lost ? game.Player1scorevalue : game.Player2scorevalue), 0.0f);
        EXPECT_FLOAT_EQ(fill(side1Lost ? game.Player2scorevalue : game.Player1scorevalue),
                        side1Lost ? c.fill2 : c.fill1);
        const engine::Text& result1 = text(screens.player1LossAndWinText);
        const engine::Text& result2 = text(screens.player2LossAndWinText);
        EXPECT_EQ(result1.text, side1Lost ? "Loss" : "Win");
        EXPECT_EQ(result1.color, side1Lost ? kRed : kGreen);
        EXPECT_EQ(result2.text, side1Lost ? "Win" : "Loss");
        EXPECT_EQ(result2.color, side1Lost ? kGreen : kRed);
        EXPECT_EQ(text(screens.winPanal->find("Player1/PlayerName")->ref()).text, "Player1");
        // Against the computer the second name is the opponent with its level; a local match shows
        // "Player2" instead.
        EXPECT_EQ(text(screens.winPanal->find("Player2/PlayerName")->ref()).text, "Computer · Easy");
        EXPECT_THAT(m.errors(), ::testing::IsEmpty());
    }
}

TEST(WinCheckTest, AComputerMatchCountsTheResultOnTheLabelsAndStoresIt) {
    struct Case {
        int loser;
        const char* countedLabel1;  // the label of side 1 that goes up
        const char* countedLabel2;
    };
    for (const Case& c : {Case{2, "player1WinningCount", "player2LossingCount"},
                          Case{1, "player1LossingCount", "player2WinningCount"}}) {
        SCOPED_TRACE(c.loser);
        MatchFixture m;
        GameController& game = m.game();
        UIController& screens = m.ui();
        game.selectstage = SelectStage::computer;
        // The number a label counts as is listed apart from its text, because text that is no
        // number counts as 0 and so goes up to 1.
        const struct {
            const char* key;
            ObjectRef label;
            const char* shown;
            int counts;  // what the label counts as
        } counters[] = {{"player1WinningCount", screens.player1WinningCount, "3", 3},
                        {"player1LossingCount", screens.player1LossingCount, "5", 5},
                        {"player2WinningCount", screens.player2WinningCount, "5", 5},
                        {"player2LossingCount", screens.player2LossingCount, "not a number", 0}};
        for (const auto& counter : counters) {
            text(counter.label).text = counter.shown;
            // The store starts at 7, unlike any label, so the test can tell whether the store is
            // raised by itself or overwritten with the label's number.
            m.settings.setInt(counter.key, 7);
        }
        // The loser gets the emptier bar and the zero counter; the other counter keeps its
        // starting text.
        setFill(game.Player1scorevalue, c.loser == 2 ? 0.6f : 0.2f);
        setFill(game.Player2scorevalue, c.loser == 2 ? 0.2f : 0.6f);
        text(c.loser == 2 ? game.Player2ScoreValueText : game.Player1ScoreValueText).text = "0";

        game.CheckWin();

        for (const auto& counter : counters) {
            SCOPED_TRACE(counter.key);
            // All four labels are shown after a computer match, also the two that did not change.
            EXPECT_TRUE(counter.label->parent()->activeSelf());
            const bool counted =
                std::string(counter.key) == c.countedLabel1 || std::string(counter.key) == c.countedLabel2;
            if (counted) {
                // With side 2 losing, side 1's wins go from "3" to "4" on the label while the
                // store goes from 7 to 8.
                EXPECT_EQ(text(counter.label).text, std::to_string(counter.counts + 1));
                // The store adds the match to what it holds.
                EXPECT_EQ(m.settings.getInt(counter.key), 7 + 1);
            } else {
                // An uncounted label must not be rewritten at all: when side 1 loses, "not a
                // number" stays as it is.
                EXPECT_EQ(text(counter.label).text, counter.shown);
                EXPECT_EQ(m.settings.getInt(counter.key), 7);
            }
        }
        EXPECT_THAT(m.errors(), ::testing::IsEmpty());
    }
}

TEST_F(ScoreAndWinTest, ALocalMatchWritesTheResultsButCountsNothing) {
    g.selectstage = SelectStage::local;
    for (const ObjectRef* label :
         {&ui.player1WinningCount, &ui.player1LossingCount, &ui.player2WinningCount, &ui.player2LossingCount}) {
        text(*label).text = "4";
    }
    // Only the two entries that this result would raise in a computer match are stored, since
    // those are the ones that could wrongly change.
    f.settings.setInt("player1WinningCount", 4);
    f.settings.setInt("player2LossingCount", 4);
    setScores(0.7f, 0.1f, "40", "0");

    g.CheckWin();

    EXPECT_TRUE(g.IsGameover);
    EXPECT_EQ(text(ui.player1LossAndWinText).text, "Win");
    EXPECT_EQ(text(ui.player2LossAndWinText).text, "Loss");
    EXPECT_EQ(text(ui.winPanal->find("Player2/PlayerName")->ref()).text, "Player2");
    for (const ObjectRef* label :
         {&ui.player1WinningCount, &ui.player1LossingCount, &ui.player2WinningCount, &ui.player2LossingCount}) {
        EXPECT_EQ(text(*label).text, "4");
        // The labels stay hidden because a local result is not counted.
        EXPECT_FALSE((*label)->parent()->activeSelf());
    }
    EXPECT_EQ(f.settings.getInt("player1WinningCount"), 4);
    EXPECT_EQ(f.settings.getInt("player2LossingCount"), 4);
}

TEST_F(ScoreAndWinTest, TheBarAnimatesForOneSecondThenChecksUnlessTheMatchIsAlreadyOver) {
    // Side 2's counter is already at zero, yet the match must run on until the bar has finished
    // moving.
    setScores(1.0f, 0.5f, "100", "0");
    g.ScoreValue(g.Player2scorevalue, 0.5f, 0.4f);
    f.stepSeconds(0.5);
    // Halfway through the second the bar is halfway from 0.5 to 0.4.
    EXPECT_NEAR(fill(g.Player2scorevalue), 0.45f, 0.005f);
    EXPECT_FALSE(g.IsGameover);
    f.stepSeconds(0.55);
    EXPECT_TRUE(g.IsGameover);
    // The bar ends at 0 and not at its target of 0.4, because the check at the end empties the
    // loser's bar.
    EXPECT_FLOAT_EQ(fill(g.Player2scorevalue), 0.0f);

    // A goal that falls due after the end still animates its bar, but decides nothing again.
    f.log.clear();
    // The screen is closed by hand so that a second decision would show itself by opening it
    // again.
    ui.winPanal->setActive(false);
    g.ScoreValue(g.Player1scorevalue, 1.0f, 0.9f);
    f.stepSeconds(1.1);
    EXPECT_FLOAT_EQ(fill(g.Player1scorevalue), 0.9f);
    EXPECT_FALSE(logged("GAMEOVER"));
    EXPECT_FALSE(ui.winPanal->activeSelf());

    // A step past the end of the bar (0.1 off what is nearly empty) stops at 0.
    g.ScoreValue(g.Player1scorevalue, 0.03f, 0.03f - 0.1f);
    f.stepSeconds(0.9);
    EXPECT_EQ(fill(g.Player1scorevalue), 0.0f);
    f.stepSeconds(0.2);
    EXPECT_EQ(fill(g.Player1scorevalue), 0.0f);
}

TEST_F(ScoreAndWinTest, TheDropLabelFlashesThePointsAndFadesOutWithinASecond) {
    const ObjectRef label = g.Player1AnimScoreText;
    // The caller passes the points as a positive number; the label adds the minus sign.
    g.AnimationScoreText(label, 3);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(text(label).text, "-3");
    EXPECT_EQ(text(label).color, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    f.stepSeconds(0.5);
    // Alpha falls evenly from 1, so half is left after half a second, and the label is still
    // active until the fade is complete.
    EXPECT_NEAR(text(label).color.a, 0.5f, 0.02f);
    EXPECT_TRUE(label->activeSelf());
    f.stepSeconds(0.55);
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(ScoreAndWinTest, GameOverStopsEveryTweenWhereItIsAndOpensTheWinScreen) {
    f.startMatch(SelectStage::local);
    g.ClickedLineObjectRef = f.lane(Side::Player1, 0).ref();
    g.LoadedSheepMoving(f.addWaitingSheep(Side::Player1, 0, 0).ref(), f.lane(Side::Player1, 0).ref());
    // A score bar is set moving on top of the queue slide, so that the end of the match has tweens
    // of different owners to stop.
    g.ScoreValue(g.Player2scorevalue, 1.0f, 0.9f);
    f.stepSeconds(0.1);
    // Taken in mid-slide, on its way from slot 1 to the front.
    const ObjectRef sliding = f.queueHead(Side::Player1, 1)->ref();

    g.GameOver();

    EXPECT_EQ(f.log.lines().back(), "WinPanal pusshobjname");
    EXPECT_TRUE(logged("GAMEOVER"));
    EXPECT_EQ(f.world.tweens().runningCount(), 0u);
    EXPECT_TRUE(ui.winPanal->activeSelf());
    ASSERT_FALSE(StackManager::stackOf(f.world).empty());
    // The win screen must be on top of the screen stack, not merely visible.
    EXPECT_EQ(StackManager::stackOf(f.world).back(), ui.winPanal);
    EXPECT_EQ(text(ui.winPanal->find("Player2/PlayerName")->ref()).text, "Player2");

    // The refill and the slide never complete: the side waits for the reset.
    f.stepSeconds(5.0);
    EXPECT_FALSE(g.Isplayer1PreLoadingisComplete);
    // A finished slide would have put this head into the front slot's container; being cut short,
    // it still belongs to slot 1.
    EXPECT_EQ(sliding->parent(), &f.slot(Side::Player1, 1));
    EXPECT_EQ(sliding->name(), "LoadImage1");
    // The bar was stopped after a tenth of its way from 1.0 to 0.9, so anything above 0.9 shows
    // that it never arrived.
    EXPECT_GT(fill(g.Player2scorevalue), 0.9f);
}

}  // namespace
}  // namespace game_test
