// The screens controller's panels and buttons: the record the object stack
// keeps, the two match starts, pause, the back key and the exit prompt,
// replay and home.
#include <ostream>
#include <string>
#include <vector>

#include "engine/services/AppServices.h"
#include "engine/services/ScriptedAdvertising.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/match/GameController.h"
#include "game/services/AdmobManager.h"
#include "game/services/StackManager.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

using engine::ObjectRef;
using ::testing::Contains;
using ::testing::IsEmpty;

// The object stack bottom to top, one letter per panel: h home, g gameplay,
// s score canvas, p pause, w win.
std::string stackLetters(UIController& ui) {
    // Entries are matched by comparing references with the controller's five panels, in the
    // stack's own order. A home panel with the gameplay panel recorded over it reads "hg", and
    // opening the pause panel makes it "hgp".
    std::string letters;
    for (const ObjectRef& entry : StackManager::stackOf(ui.world())) {
        if (entry == ui.homePanal) {
            letters += 'h';
        } else if (entry == ui.gamePlayPanal) {
            letters += 'g';
        } else if (entry == ui.scoreCanvasRef) {
            letters += 's';
        } else if (entry == ui.pausePanal) {
            letters += 'p';
        } else if (entry == ui.winPanal) {
            letters += 'w';
        } else {
            // A recorded object that is none of the five panels still takes a place as "?", so an
            // unexpected entry fails a comparison instead of dropping out of it.
            letters += '?';
        }
    }
    return letters;
}

// What the end of a match does to the screens: every tween stops and the
// win screen is opened.
void endMatch(MatchFixture& m) {
    // Only these two effects are reproduced, without playing a match to its end. Scores and mode
    // are not set here, so a test that needs particular values must set them itself.
    m.world.tweens().cancelAll();
    m.ui().OpenPanal(m.ui().winPanal);
}

std::vector<std::string> lastTwo(const std::vector<std::string>& all) {
    // With fewer than two entries the whole list is returned, because all.end() - 2 would then
    // point before its beginning. Three entries a, b, c give b, c.
    return all.size() < 2 ? all : std::vector<std::string>(all.end() - 2, all.end());
}

class ScreensTest : public MatchTest {
protected:
    UIController& ui() { return f.ui(); }
    GameController& game() { return f.game(); }
    void startComputerMatch() {
        // A frame runs before the tap, as in the other tests here, so the screens have had their
        // first step before a button is pressed.
        f.step();
        f.tap("HomePanal/ComputerButton");
    }
};

TEST_F(ScreensTest, TheStackRecordsEachOpeningOnceThroughStartPauseAndResume) {
    f.step();
    EXPECT_EQ(stackLetters(ui()), "h");
    EXPECT_TRUE(ui().homePanal->shown());

    f.tap("HomePanal/ComputerButton");
    EXPECT_EQ(stackLetters(ui()), "hg");
    EXPECT_FALSE(ui().homePanal->shown());
    EXPECT_TRUE(ui().gamePlayPanal->shown());
    // The score canvas is on screen although the record holds no "s": it comes up with the
    // gameplay panel without an entry of its own.
    EXPECT_TRUE(ui().scoreCanvasRef->shown());

    f.tap("GamePlayPanal/PauseButton");
    EXPECT_EQ(stackLetters(ui()), "hgp");
    EXPECT_TRUE(ui().pausePanal->shown());
    // Pausing works by setting the world's time scale to 0, so frames can still be stepped and
    // buttons tapped while the match stands still.
    EXPECT_EQ(f.world.timeScale(), 0.0);

    // The resume opens the pause panel, which is open already and not
    // recorded again, then closes it: the record is as before the pause.
    f.tap("PausePanal/ResumeButton");
    EXPECT_EQ(stackLetters(ui()), "hg");
    EXPECT_FALSE(ui().pausePanal->shown());
    EXPECT_EQ(f.world.timeScale(), 1.0);
}

TEST_F(ScreensTest, ReplayFromTheWinScreenRecordsTheReopenedPanels) {
    startComputerMatch();
    endMatch(f);
    EXPECT_EQ(stackLetters(ui()), "hgw");

    f.tap("WinPanal/ReplayButton");
    // The win panel's entry has to go as well as the panel itself. If it stayed, the record would
    // read "hgw" or longer and the back key would work from a screen that is no longer up.
    EXPECT_EQ(stackLetters(ui()), "hg");
    EXPECT_FALSE(ui().winPanal->shown());
    EXPECT_TRUE(ui().gamePlayPanal->shown());
    EXPECT_TRUE(ui().scoreCanvasRef->shown());
}

TEST_F(ScreensTest, HomeFromTheWinScreenLeavesOnlyTheHomePanelRecorded) {
    startComputerMatch();
    endMatch(f);
    f.tap("WinPanal/HomeButton");
    EXPECT_EQ(stackLetters(ui()), "h");
    EXPECT_TRUE(ui().homePanal->shown());
    // The score canvas is checked by its own visibility, since the record never had an entry for
    // it that could show whether it was closed.
    for (const ObjectRef& panel : {ui().gamePlayPanal, ui().scoreCanvasRef, ui().winPanal}) {
        EXPECT_FALSE(panel->shown()) << panel->name();
    }
}

// The button is the object's name below HomePanal, and the mode is what selectstage must hold
// after that button is tapped.
struct ModeCase {
    const char* name;
    const char* button;
    SelectStage mode;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in failure
// messages instead of its raw bytes. The attribute keeps compilers quiet if nothing calls it
// directly.
[[maybe_unused]] void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

using ModeStartTest = MatchParamTest<ModeCase>;

// Both modes run through the same checks with one flag turning the expectations round. Against the
// computer, side 2 has its head place and no usable slots or lane buttons; in a local match it has
// the slots and lanes and no head place.
TEST_P(ModeStartTest, SetsUpSideTwoTheEmojiBarAndTheQueues) {
    const ModeCase& c = GetParam();
    const bool computer = c.mode == SelectStage::computer;
    f.step();
    // Sounds from start-up are dropped here, so the first one recorded afterwards belongs to the
    // tap.
    f.audio.clearRecord();
    f.tap(std::string("HomePanal/") + c.button);
    GameController& game = f.game();
    UIController& ui = f.ui();

    EXPECT_EQ(game.selectstage, c.mode);
    // This has to stop the test when nothing was played, because front() on an empty list is
    // undefined.
    ASSERT_FALSE(f.audio.played().empty());
    EXPECT_EQ(f.audio.played().front(), "effect7");
    EXPECT_EQ(ui.emojipanal->shown(), computer);
    EXPECT_EQ(game.p2_sheepPrefabPos->shown(), computer);
    EXPECT_EQ(game.crackersObjs->shown(), computer);
    for (const ObjectRef& slot : game.p2_LoadSpawnObjList) EXPECT_EQ(slot->activeSelf(), !computer);
    for (const ObjectRef& lane : game.p2_sheepLines) {
        EXPECT_EQ(lane->getComponent<engine::Button>()->interactable, !computer);
    }
    // Side 1 has a head in slot 0 in both modes, while side 2 has one only in a local match.
    EXPECT_NE(f.queueHead(Side::Player1, 0), nullptr);
    EXPECT_EQ(f.queueHead(Side::Player2, 0) != nullptr, !computer);

    // The sizes are asserted first, since the loops below would pass without checking anything if
    // the paths were empty. Each path point must equal the position of the scene object with the
    // same index.
    ASSERT_EQ(ui.handPath.size(), kHandPathLayout.size());
    const std::vector<engine::Vec3>& path = f.world.services().get<EmojiPath>().path;
    ASSERT_EQ(path.size(), kEmojiPathLayout.size());
    for (std::size_t i = 0; i < ui.handPath.size(); ++i) EXPECT_EQ(ui.handPath[i], ui.handPathObj[i]->position());
    for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], ui.pathObj[i]->position());
    EXPECT_TRUE(ui.handCloneObj);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeStartTest,
                         ::testing::Values(ModeCase{"Computer", "ComputerButton", SelectStage::computer},
                                           ModeCase{"Local", "LocalButton", SelectStage::local}));

// The prompt is raised three times and answered by the back key, by No and by Yes. Each answer
// closes it, so the back key must be pressed again before the next one.
TEST_F(ScreensTest, BackKeyOnHomeRaisesThePromptAndNoRestoresAllButTheLastFourScoreChildren) {
    f.step();
    f.pressBackKey();
    // The logged word tells the two situations apart: "True" when the prompt is raised on the home
    // panel, "False" when it is raised over a match.
    EXPECT_EQ(f.log.lines().back(), "True");
    EXPECT_TRUE(ui().exitPanal->shown());
    EXPECT_TRUE(ui().homePanal->shown());
    EXPECT_TRUE(ui().scoreCanvasRef->shown());
    // While the prompt is up on home, the score canvas itself is on but each of its children is
    // switched off.
    for (engine::SceneObject* child : ui().scoreCanvasRef->children()) EXPECT_FALSE(child->activeSelf());

    // Again while the prompt is up: as a dialog's back, it answers "no".
    f.pressBackKey();
    EXPECT_FALSE(ui().exitPanal->activeSelf());
    EXPECT_EQ(stackLetters(ui()), "h");
    EXPECT_FALSE(ui().scoreCanvasRef->activeSelf());
    const std::size_t n = ui().scoreCanvasRef->childCount();
    // More than four children are needed for at least one to be expected active. With six,
    // children 0 and 1 are on and 2 to 5 are off. The test adds 4 to i because n - 4 is unsigned
    // and would wrap for a smaller n.
    ASSERT_GT(n, 4u);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(ui().scoreCanvasRef->child(i)->activeSelf(), i + 4 < n) << "child " << i;
    }
    // Checked before the Yes below, so the quit request seen at the end can only come from that
    // answer.
    EXPECT_FALSE(f.world.app().quitRequested());

    f.pressBackKey();
    f.tap("ExitPanal/NoButton");
    EXPECT_FALSE(ui().exitPanal->activeSelf());
    EXPECT_FALSE(ui().scoreCanvasRef->activeSelf());

    f.pressBackKey();
    f.tap("ExitPanal/YesButton");
    EXPECT_FALSE(ui().exitPanal->activeSelf());
    EXPECT_EQ(f.log.lines().back(), "quit");
    EXPECT_TRUE(f.world.app().quitRequested());
}

// Four children is the edge of the rule above: i + 4 < 4 holds for no index, so none is switched
// back on. The loop takes children from the front and ends only because childCount falls with each
// one destroyed.
TEST_F(ScreensTest, NoOnHomeWithFourScoreChildrenOrFewerShowsNone) {
    f.step();
    while (ui().scoreCanvasRef->childCount() > 4) f.world.destroyDetached(ui().scoreCanvasRef->child(0));
    f.pressBackKey();
    f.tap("ExitPanal/NoButton");
    for (engine::SceneObject* child : ui().scoreCanvasRef->children()) EXPECT_FALSE(child->activeSelf());
}

TEST_F(ScreensTest, BackKeyWithAnEmptyStackOnlyRestartsAFrozenClock) {
    f.step();
    // The stack is emptied by hand after the first frame, because start-up has by then recorded
    // the home panel.
    StackManager::stackOf(f.world).clear();
    f.world.setTimeScale(0.0);
    const std::size_t lines = f.log.lines().size();
    f.pressBackKey();
    EXPECT_EQ(f.world.timeScale(), 1.0);
    EXPECT_FALSE(ui().exitPanal->shown());
    // Raising the prompt writes a line to the log, so an unchanged count shows that this path was
    // not taken at all.
    EXPECT_EQ(f.log.lines().size(), lines);
}

// (Over a finished match the back key goes home: no prompt.)
enum class Below { Match, Paused };
// How the prompt is answered: its buttons, or the back key, which says "no".
enum class Answer { Yes, No, BackKey };

// One state under the prompt paired with one way of answering it; the name is used only for
// printing.
struct PromptCase {
    const char* name;
    Below below;
    Answer answer;
};

[[maybe_unused]] void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

using PromptOverMatchTest = MatchParamTest<PromptCase>;

TEST_P(PromptOverMatchTest, BackKeyRaisesThePromptAndTheAnswerDecides) {
    const PromptCase& c = GetParam();
    UIController& ui = f.ui();
    f.step();
    f.tap("HomePanal/ComputerButton");
    if (c.below == Below::Paused) f.tap("GamePlayPanal/PauseButton");
    // This is "hg" over a running match and "hgp" over a paused one. The prompt must add nothing
    // to it.
    const std::string before = stackLetters(ui);

    f.pressBackKey();
    EXPECT_EQ(f.log.lines().back(), "False");
    EXPECT_TRUE(ui.exitPanal->shown());
    // A paused match stays paused under the prompt, which stands in the
    // pause card's place: dialogs never stack.
    const double timeScale = c.below == Below::Paused ? 0.0 : 1.0;
    EXPECT_EQ(f.world.timeScale(), timeScale);
    EXPECT_FALSE(ui.pausePanal->shown());
    // The pause panel is hidden under the prompt but keeps its entry, which is how the record can
    // stay the same while the screen changes.
    EXPECT_EQ(stackLetters(ui), before);

    // Cleared after the prompt is up, so the sound checks below cover the answer alone.
    f.audio.clearRecord();
    if (c.answer == Answer::BackKey) {
        f.pressBackKey();
    } else {
        f.tap(c.answer == Answer::Yes ? "ExitPanal/YesButton" : "ExitPanal/NoButton");
    }
    const bool yes = c.answer == Answer::Yes;
    EXPECT_FALSE(ui.exitPanal->shown());
    // Yes restarts the clock even from a pause. No and the back key leave it as it was, so a
    // paused match stays at 0.
    EXPECT_EQ(f.world.timeScale(), yes ? 1.0 : timeScale);
    if (yes) {
        EXPECT_EQ(stackLetters(ui), "h");
        EXPECT_TRUE(ui.homePanal->shown());
        for (const ObjectRef& panel : {ui.gamePlayPanal, ui.scoreCanvasRef, ui.pausePanal, ui.winPanal}) {
            EXPECT_FALSE(panel->shown()) << panel->name();
        }
        // Only the last two sounds are compared, so others heard earlier during the answer do not
        // matter.
        EXPECT_EQ(lastTwo(f.audio.played()), (std::vector<std::string>{"effect5", "effect7"}));
        EXPECT_EQ(f.game().IsFirstClick, 1);
        // One more frame runs before looking at tweens, the hand and side 2, so that anything
        // still driving the match has had a turn to show itself.
        f.step();
        EXPECT_EQ(f.world.tweens().runningCount(), 0u);
        EXPECT_FALSE(ui.handCloneObj);
        EXPECT_THAT(f.sheepIn(Side::Player2), IsEmpty());
    } else {
        EXPECT_EQ(stackLetters(ui), before);
        EXPECT_TRUE(ui.gamePlayPanal->shown());
        // Declining brings the pause panel back only where the match was paused before the prompt.
        EXPECT_EQ(ui.pausePanal->shown(), c.below == Below::Paused);
        EXPECT_FALSE(ui.winPanal->shown());
        EXPECT_THAT(f.audio.played(), IsEmpty());
    }
}

// All six pairs of the two states and the three answers are covered.
INSTANTIATE_TEST_SUITE_P(States, PromptOverMatchTest,
                         ::testing::Values(PromptCase{"MatchYes", Below::Match, Answer::Yes},
                                           PromptCase{"MatchNo", Below::Match, Answer::No},
                                           PromptCase{"MatchBackKey", Below::Match, Answer::BackKey},
                                           PromptCase{"PausedYes", Below::Paused, Answer::Yes},
                                           PromptCase{"PausedNo", Below::Paused, Answer::No},
                                           PromptCase{"PausedBackKey", Below::Paused, Answer::BackKey}));

TEST_F(ScreensTest, ReplayInLocalModeRebuildsOnlySideOnesQueueAndStartsNoHand) {
    f.step();
    f.tap("HomePanal/LocalButton");
    f.step();
    // References are kept instead of plain pointers because a reference turns false once its
    // object is destroyed, which is how the rebuilt heads of side 1 are recognised below.
    std::vector<ObjectRef> side1;
    std::vector<ObjectRef> side2;
    for (int i = 0; i < kSlotsPerSide; ++i) {
        side1.push_back(f.queueHead(Side::Player1, i));
        side2.push_back(f.queueHead(Side::Player2, i));
        ASSERT_TRUE(side1.back());
        ASSERT_TRUE(side2.back());
    }
    endMatch(f);
    // The hand is taken after endMatch has cancelled the tweens, so its position here is already
    // its resting one.
    const ObjectRef hand = ui().handCloneObj;
    ASSERT_TRUE(hand);
    const engine::Vec3 handAt = hand->position();

    f.tap("WinPanal/ReplayButton");
    // A second of play gives a restarted hand time to move away, which the position check at the
    // end would catch.
    f.stepSeconds(1.0);
    EXPECT_EQ(game().selectstage, SelectStage::local);
    for (int i = 0; i < kSlotsPerSide; ++i) {
        EXPECT_FALSE(side1[static_cast<std::size_t>(i)]) << "old side 1 head " << i;
        EXPECT_NE(f.queueHead(Side::Player1, i), nullptr) << "side 1 slot " << i;
        // Side 2's heads must be the very same objects as before the replay, not merely present.
        EXPECT_EQ(f.queueHead(Side::Player2, i), side2[static_cast<std::size_t>(i)].get()) << "side 2 slot " << i;
    }
    for (const ObjectRef& lane : game().p2_sheepLines) EXPECT_TRUE(lane->getComponent<engine::Button>()->interactable);
    // The hand stopped where the end of the match left it, and stays there.
    EXPECT_EQ(ui().handParentRef->childCount(), 1u);
    EXPECT_EQ(hand->position(), handAt);
}

TEST_F(ScreensTest, HomeFromAPausedMatchClearsTheFieldAndResumesTheClock) {
    startComputerMatch();
    f.tapLane(Side::Player1, 0);
    f.stepSeconds(0.5);
    ASSERT_FALSE(f.sheepIn(Side::Player1).empty());
    // The label is changed by hand so that the "100" expected later proves a reset; an untouched
    // label could read "100" without one.
    game().Player2ScoreValueText->getComponent<engine::Text>()->text = "96";
    f.tap("GamePlayPanal/PauseButton");
    f.step(30);

    f.tap("PausePanal/HomeButton");
    f.step();
    // This stops the test on failure, since with the clock still at 0 the six seconds stepped
    // below would show nothing.
    ASSERT_EQ(f.world.timeScale(), 1.0);
    EXPECT_EQ(stackLetters(ui()), "h");
    EXPECT_TRUE(ui().homePanal->shown());
    EXPECT_FALSE(ui().pausePanal->shown());
    EXPECT_EQ(game().IsFirstClick, 1);
    EXPECT_THAT(f.sheepIn(Side::Player1), IsEmpty());
    EXPECT_EQ(game().Player2ScoreValueText->getComponent<engine::Text>()->text, "100");
    // Nothing of the match goes on: no tween left to complete, no computer.
    EXPECT_EQ(f.world.tweens().runningCount(), 0u);
    // Six seconds on a running clock give a computer still at work the chance to fill its head
    // place or send a sheep.
    f.stepSeconds(6.0);
    EXPECT_THAT(f.sheepIn(Side::Player2), IsEmpty());
    EXPECT_EQ(f.computerHolder().childCount(), 0u);
}

TEST_F(ScreensTest, HomeOffersAnInterstitialAndReplayDoesNot) {
    f.world.createObject("Ads").addComponent<AdmobManager>();
    // The cast to a reference throws if the world's advertising is of another type, so the test
    // cannot go on with a wrong service.
    auto& ads = dynamic_cast<engine::ScriptedAdvertising&>(f.world.ads());
    startComputerMatch();
    f.step(3);
    endMatch(f);
    f.tap("WinPanal/ReplayButton");
    EXPECT_EQ(ads.shows(), 0u);
    // The replay closed the win panel, so the match has to be ended again before its home button
    // can be tapped. The count goes from 0 after the replay to 1 after home.
    endMatch(f);
    f.tap("WinPanal/HomeButton");
    EXPECT_EQ(ads.shows(), 1u);
    EXPECT_THAT(f.log.lines(), Contains("ShowInterstitial"));
}

TEST_F(ScreensTest, ASecondControllerLeavesTheFirstInPlaceButAlsoKeepsTheDisplayOn) {
    // The timeout is set back first, so the value found below can only come from the second
    // controller. No frame is stepped in between, so it is applied while the component is being
    // added.
    f.world.screen().sleepTimeout = engine::kSleepTimeoutSystem;
    auto& second = f.world.createObject("UI2").addComponent<UIController>();
    EXPECT_EQ(f.world.service<UIController>(), &ui());
    EXPECT_NE(&second, &ui());
    EXPECT_EQ(f.world.screen().sleepTimeout, engine::kSleepTimeoutNever);
}

}  // namespace
}  // namespace game_test
