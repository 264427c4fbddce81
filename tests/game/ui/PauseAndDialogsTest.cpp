// The pause card and the exit prompt around a match's end, and the pause a
// match takes when the game goes to the background: dialogs never stack, a
// decided match is never left paused, and the panel record stays as it began
// however often a player pauses, answers the prompt or replays.
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/match/GameController.h"
#include "game/services/StackManager.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

using engine::ObjectRef;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

void startComputerMatch(MatchFixture& m) {
    m.step();
    m.tap("HomePanal/ComputerButton");
}

// The win check finds side 2's counter at "0": side 1 wins.
void decideMatch(MatchFixture& m) {
    m.game().Player2ScoreValueText->getComponent<engine::Text>()->text = "0";
    m.game().CheckWin();
}

std::vector<std::string> promptOf(MatchFixture& m) {
    std::vector<std::string> lines;
    for (const char* part : {scene_parts::kExitQuestion, scene_parts::kExitDetail}) {
        const engine::SceneObject* label = m.ui().exitPanal->find(part);
        lines.push_back(label != nullptr ? label->getComponent<engine::Text>()->text : "(none)");
    }
    return lines;
}

std::vector<ObjectRef> stackOf(MatchFixture& m) {
    return StackManager::stackOf(m.world);
}

using PauseAndDialogsTest = MatchTest;

TEST_F(PauseAndDialogsTest, AMatchDecidedWhilePausedClosesThePauseAndLetsTimeRun) {
    UIController& ui = f.ui();
    startComputerMatch(f);
    f.tap("GamePlayPanal/PauseButton");
    ASSERT_EQ(f.world.timeScale(), 0.0);
    const std::size_t before = stackOf(f).size();

    decideMatch(f);
    EXPECT_FALSE(ui.pausePanal->shown());
    EXPECT_TRUE(ui.winPanal->shown());
    EXPECT_EQ(f.world.timeScale(), 1.0);
    // The pause's record went with it; the win screen's took its place.
    EXPECT_EQ(stackOf(f).size(), before);
    EXPECT_EQ(stackOf(f).back(), ui.winPanal);

    // The pause cannot open over the decided match, nor make a sound.
    f.audio.clearRecord();
    ui.PauseAndPlayBtnClick();
    EXPECT_FALSE(ui.pausePanal->shown());
    EXPECT_EQ(f.world.timeScale(), 1.0);
    EXPECT_THAT(f.audio.played(), IsEmpty());
}

// The prompt asked about a match that is gone: the win screen takes its
// place, with the pause held under it dropped.
TEST(PauseAndDialogs, AMatchEndingUnderThePromptClosesItAndDropsTheHeldPause) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "over a paused match" : "over a running match");
        MatchFixture m;
        UIController& ui = m.ui();
        startComputerMatch(m);
        if (paused) m.tap("GamePlayPanal/PauseButton");
        m.pressBackKey();
        EXPECT_THAT(promptOf(m), ElementsAre("Leave the match?", "This match will not count."));

        decideMatch(m);
        EXPECT_FALSE(ui.exitPanal->shown());
        EXPECT_TRUE(ui.winPanal->shown());
        EXPECT_FALSE(ui.pausePanal->shown());
        EXPECT_EQ(m.world.timeScale(), 1.0);
        EXPECT_EQ(stackOf(m).back(), ui.winPanal);
        EXPECT_THAT(m.errors(), IsEmpty());
    }
}

// The win screen asks nothing: the back key goes home, as its Home button
// does, and never raises the exit prompt over it.
TEST(PauseAndDialogs, TheBackKeyOnTheWinScreenGoesHome) {
    MatchFixture m;
    UIController& ui = m.ui();
    startComputerMatch(m);
    decideMatch(m);
    m.step();
    ASSERT_TRUE(ui.winPanal->shown());
    m.pressBackKey();
    EXPECT_FALSE(ui.exitPanal->shown());
    EXPECT_FALSE(ui.winPanal->shown());
    EXPECT_FALSE(ui.gamePlayPanal->shown());
    EXPECT_TRUE(ui.homePanal->shown());
    EXPECT_THAT(m.errors(), IsEmpty());
}

// Where the game stands when it goes to the background, and whether the
// match pauses.
enum class Standing { Home, Running, Paused, PromptOverRunning, PromptOverPaused, Over };

struct BackgroundCase {
    const char* name;
    Standing standing;
    bool pauses;
};

[[maybe_unused]] void PrintTo(const BackgroundCase& c, std::ostream* os) {
    *os << c.name;
}

class BackgroundTest : public MatchParamTest<BackgroundCase> {
protected:
    void reach(Standing standing) {
        f.step();
        if (standing == Standing::Home) return;
        f.tap("HomePanal/ComputerButton");
        if (standing == Standing::Paused || standing == Standing::PromptOverPaused) f.tap("GamePlayPanal/PauseButton");
        if (standing == Standing::PromptOverRunning || standing == Standing::PromptOverPaused) f.pressBackKey();
        if (standing == Standing::Over) decideMatch(f);
    }
};

TEST_P(BackgroundTest, OnlyARunningMatchPausesAndThePromptKeepsItsPlace) {
    const BackgroundCase& c = GetParam();
    UIController& ui = f.ui();
    reach(c.standing);
    const double timeScale = f.world.timeScale();
    const bool prompt = ui.exitPanal->shown();
    const bool pauseShown = ui.pausePanal->shown();
    const std::vector<ObjectRef> stack = stackOf(f);
    f.audio.clearRecord();

    f.input.sendToBackground();
    f.step();
    EXPECT_THAT(f.audio.played(), IsEmpty());
    EXPECT_EQ(ui.exitPanal->shown(), prompt);
    if (!c.pauses) {
        EXPECT_EQ(f.world.timeScale(), timeScale);
        EXPECT_EQ(ui.pausePanal->shown(), pauseShown);
        EXPECT_EQ(stackOf(f), stack);
        return;
    }
    EXPECT_EQ(f.world.timeScale(), 0.0);
    EXPECT_EQ(stackOf(f).back(), ui.pausePanal);
    // Under the prompt the pause card waits for "no".
    EXPECT_EQ(ui.pausePanal->shown(), !prompt);
    if (prompt) {
        f.tap("ExitPanal/NoButton");
        EXPECT_TRUE(ui.pausePanal->shown());
        EXPECT_EQ(f.world.timeScale(), 0.0);
    }
    // The news is seen by one frame only: resuming keeps the match running.
    f.tap("PausePanal/ResumeButton");
    f.step();
    EXPECT_EQ(f.world.timeScale(), 1.0);
    EXPECT_FALSE(ui.pausePanal->shown());
}

INSTANTIATE_TEST_SUITE_P(Standings, BackgroundTest,
                         ::testing::Values(BackgroundCase{"Home", Standing::Home, false},
                                           BackgroundCase{"Running", Standing::Running, true},
                                           BackgroundCase{"Paused", Standing::Paused, false},
                                           BackgroundCase{"PromptOverRunning", Standing::PromptOverRunning, true},
                                           BackgroundCase{"PromptOverPaused", Standing::PromptOverPaused, false},
                                           BackgroundCase{"Over", Standing::Over, false}));

// Every round trip of the screens leaves the record as it found it.
TEST_F(PauseAndDialogsTest, AHundredPausesPromptsAndReplaysLeaveThePanelRecordAsItBegan) {
    startComputerMatch(f);
    const std::vector<ObjectRef> inMatch = stackOf(f);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        f.tap("GamePlayPanal/PauseButton");
        f.tap("PausePanal/ResumeButton");
        ASSERT_EQ(stackOf(f), inMatch);
        f.pressBackKey();
        f.tap("ExitPanal/NoButton");
        ASSERT_EQ(stackOf(f), inMatch);
        f.tap("GamePlayPanal/PauseButton");
        f.pressBackKey();
        f.pressBackKey();
        f.tap("PausePanal/ResumeButton");
        ASSERT_EQ(stackOf(f), inMatch);
        decideMatch(f);
        f.tap(round % 2 == 0 ? "WinPanal/ReplayButton" : "WinPanal/HomeButton");
        if (round % 2 == 1) f.tap("HomePanal/ComputerButton");
        ASSERT_EQ(stackOf(f), inMatch);
    }
}

}  // namespace
}  // namespace game_test
