// The online match's screens on the game's own scene: the online card's
// buttons ask the match, the code entry takes only room codes, the cards
// follow the match's phase whoever started it, the back key never stops
// time online, and side 2's turned view taps and reads as its player sees it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"
#include "engine/services/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Letterbox.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"
#include "game/match/GameController.h"
#include "game/online/OnlineLink.h"
#include "game/services/GameEvents.h"
#include "game/ui/OnlinePanels.h"
#include "game/ui/UIController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using engine::SceneObject;
using Phase = OnlineLink::Phase;
using ::testing::ElementsAre;

// Plays the online match's side: the phase and words a test gives, and a
// record of every request.
class FakeOnline final : public OnlineLink {
public:
    Phase phaseNow = Phase::idle;
    OnlineLink::Result resultNow = OnlineLink::Result::none;
    std::string code;
    std::string status;
    std::vector<std::string> calls;

    Phase phase() const override { return phaseNow; }
    OnlineLink::Result result() const override { return resultNow; }
    std::string roomCode() const override { return code; }
    std::string statusText() const override { return status; }
    std::string joinLink() const override { return code.empty() ? "" : "http://localhost/?room=" + code; }
    void QuickMatch() override { calls.push_back("quick"); }
    void CreateRoom() override { calls.push_back("create"); }
    void JoinRoom(const std::string& typed) override { calls.push_back("join " + typed); }
    void CancelOnline() override { calls.push_back("cancel"); }
    void LeaveMatch() override { calls.push_back("leave"); }
    void SendEmoji(int index) override { calls.push_back("emoji " + std::to_string(index)); }
    void Dismiss() override { calls.push_back("dismiss"); }
};

class OnlineScreensTest : public ::testing::Test {
protected:
    OnlineScreensTest() : driver(1, input) {
        OnlineLink::install(driver.world, &online);
        driver.step();
    }

    engine::World& world() { return driver.world; }
    UIController& ui() { return *world().service<UIController>(); }
    OnlinePanels& panels() {
        for (SceneObject* root : world().roots()) {
            if (auto* found = root->getComponent<OnlinePanels>()) return *found;
        }
        throw std::logic_error("no online panels in the scene");
    }
    SceneObject& object(const std::string& path) {
        for (SceneObject* root : world().roots()) {
            if (root->name() != "Canvas") continue;
            if (SceneObject* found = root->find(path)) return *found;
        }
        throw std::logic_error("no " + path + " in the scene");
    }
    bool shown(const std::string& path) { return object(path).shown(); }
    std::string words(const std::string& path) { return object(path).getComponent<engine::Text>()->text; }
    // Taps where the screen shows the object, as a finger (or a script) does.
    void tap(SceneObject& target) {
        input.tap(engine::UiSystem::tapPoint(target, world().screen()));
        driver.step();
    }
    void tap(const std::string& path) { tap(object(path)); }
    void post(GameEvent::Kind kind, int side = 0, const std::string& text = "", int emoji = -1) {
        GameEvent event;
        event.kind = kind;
        event.side = side;
        event.text = text;
        event.emoji = emoji;
        world().services().get<GameEvents>().post(event);
    }
    void startMatch(int side) {
        online.phaseNow = Phase::playing;
        post(GameEvent::Kind::onlinePhase);
        post(GameEvent::Kind::onlineStart, side);
        driver.step();
    }

    engine::ScriptedInput input;
    FakeOnline online;
    sdl_test::GameSceneDriver driver;
};

constexpr const char* kChoice = "OnlinePanal/ChoiceCard";
constexpr const char* kRoom = "OnlinePanal/RoomCard";
constexpr const char* kCode = "OnlinePanal/CodeCard";
constexpr const char* kWait = "OnlinePanal/WaitCard";
constexpr const char* kEnd = "OnlinePanal/EndCard";
constexpr const char* kQuiet = "OnlinePanal/QuietCard";

TEST_F(OnlineScreensTest, TheOnlineCardsButtonsAskTheMatchAndOpenTheirCards) {
    tap("HomePanal/OnlineButton");
    EXPECT_TRUE(shown(kChoice));

    tap(std::string(kChoice) + "/QuickButton");
    EXPECT_TRUE(shown(kWait));
    EXPECT_FALSE(shown(kChoice));
    tap(std::string(kWait) + "/CancelButton");
    EXPECT_FALSE(shown(kWait));

    tap("HomePanal/OnlineButton");
    tap(std::string(kChoice) + "/CreateButton");
    EXPECT_TRUE(shown(kRoom));
    // The code shows once the room is made, with Share.
    online.phaseNow = Phase::waiting;
    online.code = "K7MPQ2";
    post(GameEvent::Kind::onlinePhase);
    EXPECT_EQ(words(std::string(kRoom) + "/Code"), "K7MPQ2");
    EXPECT_TRUE(object(std::string(kRoom) + "/ShareButton").getComponent<engine::Button>()->interactable);
    tap(std::string(kRoom) + "/CancelButton");

    EXPECT_THAT(online.calls, ElementsAre("quick", "cancel", "create", "cancel"));
    EXPECT_TRUE(shown("HomePanal"));
}

TEST_F(OnlineScreensTest, TheCodeEntryTakesSixLettersOfTheAlphabetAndJoinsWithThem) {
    tap("HomePanal/OnlineButton");
    tap(std::string(kChoice) + "/JoinButton");
    ASSERT_TRUE(shown(kCode));
    const std::string keys = std::string(kCode) + "/Key";
    const auto joinable = [&] {
        return object(std::string(kCode) + "/JoinButton").getComponent<engine::Button>()->interactable;
    };

    // Look-alikes are refused, either case is taken.
    for (char refused : {'0', 'O', 'o', '1', 'I', 'L', 'l', '-', ' '}) {
        EXPECT_FALSE(panels().typeLetter(refused)) << refused;
    }
    tap(keys + "A");
    tap(keys + "B");
    EXPECT_TRUE(panels().typeLetter('k'));
    tap(keys + "2");
    tap(std::string(kCode) + "/DeleteKey");
    EXPECT_EQ(panels().typedCode(), "ABK");
    EXPECT_FALSE(joinable());
    tap(std::string(kCode) + "/JoinButton");
    EXPECT_TRUE(shown(kCode));

    for (const char* key : {"9", "Z", "3"}) tap(keys + key);
    EXPECT_EQ(words(std::string(kCode) + "/Slot5"), "3");
    EXPECT_FALSE(panels().typeLetter('4'));
    EXPECT_TRUE(joinable());
    tap(std::string(kCode) + "/JoinButton");

    EXPECT_THAT(online.calls, ElementsAre("join ABK9Z3"));
    EXPECT_TRUE(shown(kWait));
}

// The web page may join a room by itself: the cards follow the phase.
TEST_F(OnlineScreensTest, TheWaitingAndEndingCardsOpenFromThePhaseWhoeverStartedIt) {
    online.phaseNow = Phase::connecting;
    post(GameEvent::Kind::onlinePhase);
    EXPECT_TRUE(shown(kWait));
    // The back key answers a card as its way out does.
    input.pressBackKey();
    driver.step();
    EXPECT_FALSE(shown(kWait));
    EXPECT_FALSE(ui().exitPanal->shown());

    online.phaseNow = Phase::over;
    online.status = "That room does not exist";
    post(GameEvent::Kind::onlinePhase);
    EXPECT_FALSE(shown(kWait));
    EXPECT_TRUE(shown(kEnd));
    EXPECT_EQ(words(std::string(kEnd) + "/Words"), "That room does not exist");

    tap(std::string(kEnd) + "/OkButton");
    EXPECT_FALSE(shown(kEnd));
    EXPECT_THAT(online.calls, ElementsAre("cancel", "dismiss"));
    EXPECT_TRUE(shown("HomePanal"));
}

TEST_F(OnlineScreensTest, TheMatchOpensInTheStartsFrameAndTheQuietCardNeedsNoSteps) {
    tap("HomePanal/OnlineButton");
    post(GameEvent::Kind::onlineStart, 1);
    EXPECT_EQ(world().service<GameController>()->selectstage, SelectStage::online);
    EXPECT_TRUE(ui().gamePlayPanal->shown());
    EXPECT_FALSE(shown(kChoice));
    EXPECT_FALSE(ui().homePanal->shown());
    EXPECT_FALSE(ui().pauseButton->shown());
    EXPECT_TRUE(ui().emojipanal->shown());

    post(GameEvent::Kind::onlineQuiet, 0, "Waiting for the other player…");
    EXPECT_TRUE(shown(kQuiet));
    EXPECT_EQ(words(std::string(kQuiet) + "/Words"), "Waiting for the other player…");
    post(GameEvent::Kind::onlineQuiet);
    EXPECT_FALSE(shown(kQuiet));
}

TEST_F(OnlineScreensTest, TheBackKeyOnlineAsksToLeaveAndNeverStopsTime) {
    startMatch(1);
    input.sendToBackground();
    driver.step();
    EXPECT_FALSE(ui().pausePanal->shown());
    EXPECT_EQ(world().timeScale(), 1.0);

    input.pressBackKey();
    driver.step();
    ASSERT_TRUE(ui().exitPanal->shown());
    EXPECT_EQ(words("ScoreCanvas/ExitPanal/Detail"), "It counts as a loss.");
    EXPECT_EQ(world().timeScale(), 1.0);
    input.pressBackKey();  // "no"
    driver.step();
    EXPECT_FALSE(ui().exitPanal->shown());
    EXPECT_EQ(world().timeScale(), 1.0);

    input.pressBackKey();
    driver.step();
    tap("ScoreCanvas/ExitPanal/YesButton");
    EXPECT_EQ(world().timeScale(), 1.0);
    EXPECT_THAT(online.calls, ElementsAre("leave"));
    EXPECT_TRUE(ui().homePanal->shown());

    // Over a match that ended off the field the prompt is as over any
    // finished match, and leaving costs nothing more.
    online.calls.clear();
    startMatch(1);
    online.phaseNow = Phase::over;
    input.pressBackKey();
    driver.step();
    EXPECT_EQ(words("ScoreCanvas/ExitPanal/Detail"), "Back to the home screen.");
    tap("ScoreCanvas/ExitPanal/YesButton");
    EXPECT_THAT(online.calls, ElementsAre("dismiss"));
    EXPECT_TRUE(ui().homePanal->shown());
}

TEST_F(OnlineScreensTest, EmojiGoToTheOtherDeviceAndTheOthersFlyOnTheOtherSide) {
    startMatch(1);
    SceneObject& spawn = *ui().emojiSpawnPoint;
    tap("ScoreCanvas/EmojiPanal/Emoji2");
    EXPECT_THAT(online.calls, ElementsAre("emoji 2"));
    ASSERT_EQ(spawn.childCount(), 1u);
    EXPECT_LT(spawn.child(0)->position().y, 0.0f);

    post(GameEvent::Kind::onlineEmoji, 0, "", 1);
    ASSERT_EQ(spawn.childCount(), 2u);
    EXPECT_GT(spawn.child(1)->position().y, 0.0f);
}

// A tall phone shows the emoji bar at its bottom edge, below the canvas's:
// this device's emoji leave the bar where it is drawn, the other's come in
// from as far beyond the top, whichever side this device plays.
TEST_F(OnlineScreensTest, OnATallPhoneEmojiLeaveTheBarWhereItIsDrawn) {
    for (const int side : {1, 2}) {
        SCOPED_TRACE("side " + std::to_string(side));
        engine::Letterbox(390, 844).describe(world().screen());
        startMatch(side);
        SceneObject& spawn = *ui().emojiSpawnPoint;
        SceneObject& bar = object("ScoreCanvas/EmojiPanal/Emoji2");
        const auto drawnY = [this](const SceneObject& o) {
            return engine::viewOf(world().screen(), o)
                .toScreen(engine::Vec2(o.position()) / engine::kWorldUnitsPerLayoutUnit)
                .y;
        };
        // Below the bar by as much as the canvas has the start below it.
        const float below = (spawn.position().y - bar.position().y) / engine::kWorldUnitsPerLayoutUnit;
        ASSERT_LT(drawnY(bar), bar.position().y / engine::kWorldUnitsPerLayoutUnit - 100.0f)
            << "the bar keeps to the edge";

        const std::size_t before = spawn.childCount();
        ui().FlyEmoji(2, side);
        ui().FlyEmoji(1, 3 - side);
        ASSERT_EQ(spawn.childCount(), before + 2);
        EXPECT_NEAR(drawnY(*spawn.child(before)), drawnY(bar) + below, 0.5f);
        EXPECT_NEAR(drawnY(*spawn.child(before + 1)), -(drawnY(bar) + below), 0.5f);
    }
}

// The counts are the controller's to store; the win screen shows them on
// this device's card, and says from this side who won.
TEST_F(OnlineScreensTest, TheWinScreenSaysFromThisSideWhoWonWithTheOnlineCounts) {
    world().settings().setInt(OnlineLink::kOnlineWinsKey, 4);
    world().settings().setInt(OnlineLink::kOnlineLossesKey, 2);
    startMatch(2);
    GameController& game = *world().service<GameController>();
    GameEvent over = GameEvent::of(GameEvent::Kind::matchOver, game);
    world().services().get<GameEvents>().post(over);
    GameEvent decided = GameEvent::of(GameEvent::Kind::matchDecided, game);
    decided.player2Lost = false;
    world().services().get<GameEvents>().post(decided);

    EXPECT_EQ(words("ScoreCanvas/WinPanal/Player2/PlayerName"), "You");
    EXPECT_EQ(words("ScoreCanvas/WinPanal/Player2Result"), "Win");
    EXPECT_EQ(words("ScoreCanvas/WinPanal/Player2Headline"), "You win!");
    EXPECT_TRUE(shown("ScoreCanvas/WinPanal/Player2Headline"));
    EXPECT_FALSE(shown("ScoreCanvas/WinPanal/Player1Headline"));
    EXPECT_EQ(words("ScoreCanvas/WinPanal/Player1Result"), "Loss");
    EXPECT_EQ(words("ScoreCanvas/WinPanal/Player2WinBox/player2WinningCount"), "4");
    EXPECT_EQ(words("ScoreCanvas/WinPanal/Player2LossBox/player2LossingCount"), "2");
    EXPECT_TRUE(shown("ScoreCanvas/WinPanal/Player2WinBox"));
    EXPECT_FALSE(shown("ScoreCanvas/WinPanal/Player1WinBox"));
    EXPECT_FALSE(ui().replayButton->shown());
    // The other modes' counts are left as they were.
    for (const char* key :
         {"player1WinningCount", "player1LossingCount", "player2WinningCount", "player2LossingCount"}) {
        EXPECT_EQ(world().settings().getInt(key, 0), 0) << key;
    }
}

// The win screen on side 2's device, whose view is turned: every word on
// it reads upright to side 2's player, the headline over the winner's card
// (side 2's own, at the bottom) included, and a goal's points too.
TEST_F(OnlineScreensTest, SideTwosWinScreenReadsUprightFromItsOwnSide) {
    startMatch(2);
    GameController& game = *world().service<GameController>();
    game.Player1AnimScoreText->setActive(true);
    game.Player1AnimScoreText->getComponent<engine::Text>()->text = "-4";
    GameEvent over = GameEvent::of(GameEvent::Kind::matchOver, game);
    world().services().get<GameEvents>().post(over);
    GameEvent decided = GameEvent::of(GameEvent::Kind::matchDecided, game);
    decided.player2Lost = false;
    world().services().get<GameEvents>().post(decided);
    driver.stepSeconds(1.5);
    game.Player1AnimScoreText->setActive(true);
    ASSERT_TRUE(shown("ScoreCanvas/WinPanal/Player2Headline"));
    EXPECT_EQ(words("ScoreCanvas/WinPanal/Player2Headline"), "You win!");

    engine::DrawList list;
    engine::appendWorld(world(), list);
    int labels = 0;
    for (const engine::DrawItem& item : list) {
        if (item.kind != engine::DrawItem::Kind::Label || item.text.empty()) continue;
        ++labels;
        EXPECT_GT((item.corners[3] - item.corners[0]).y, 0.0f) << item.text;
        if (item.text == "You win!") {
            EXPECT_LT(item.corners[0].y, 0.0f) << "over side 2's card, at the bottom";
        }
    }
    EXPECT_GT(labels, 8);
}

// Side 2 sees its own side at the bottom: a tap on its lane's centre on the
// screen reaches that lane, and every text on the screen reads upright.
TEST_F(OnlineScreensTest, SideTwosTurnedViewTapsItsLanesAndReadsUpright) {
    startMatch(2);
    ASSERT_TRUE(world().screen().halfTurn);
    const GameController& game = *world().service<GameController>();
    for (const auto* lanes : {&game.p1_sheepLines, &game.p2_sheepLines}) {
        for (const engine::ObjectRef& lane : *lanes) {
            const engine::Vec2 at = engine::UiSystem::tapPoint(*lane, world().screen());
            EXPECT_EQ(world().ui().buttonAt(at), lane->getComponent<engine::Button>()) << lane->name();
            EXPECT_EQ(at.y < 0.0f, lanes == &game.p2_sheepLines) << "side 2's lanes lie at the bottom";
        }
    }
    input.pressBackKey();
    driver.step();
    for (SceneObject* label : {&object("GamePlayPanal/NoSpace1/Line1"), &object("GamePlayPanal/NoSpace2/Line1")})
        label->setActive(true);

    engine::DrawList list;
    engine::appendWorld(world(), list);
    int labels = 0;
    for (const engine::DrawItem& item : list) {
        if (item.kind != engine::DrawItem::Kind::Label) continue;
        ++labels;
        EXPECT_GT((item.corners[3] - item.corners[0]).y, 0.0f) << item.text;
    }
    EXPECT_GT(labels, 5);
    // The prompt stays where its player reads it: "Yes" at the left.
    EXPECT_LT(engine::UiSystem::tapPoint(object("ScoreCanvas/ExitPanal/YesButton"), world().screen()).x, 0.0f);

    tap("ScoreCanvas/ExitPanal/YesButton");
    EXPECT_FALSE(world().screen().halfTurn);
}

}  // namespace
