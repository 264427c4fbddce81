// The soak's bot over the game's own scene: it answers what stands over the
// field as a player would, counts only matches that really started, and
// stops, saying why, where a player could not go on.
#include "app/BotPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/RunnerOptions.h"
#include "app/ScriptPlayer.h"
#include "app/StateSnapshot.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/services/StandInPluginBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameController.h"
#include "game/ui/UIController.h"
#include "services/TempFolder.h"
#include "support/TestBehaviours.h"

namespace {

using ::testing::HasSubstr;

// The game's scene opened as the soak opens it, with the test's own presses
// between the bot's.
struct BotGame {
    BotGame() {
        RunnerOptions options;
        options.scene = std::filesystem::path(KELVORA_ASSET_DIR) / "scene.json";
        options.dataDir = data.path();
        session = GameSession::open(options,
                                    {.log = &log, .input = &input, .audio = &audio, .app = &app, .java = &plugin}, err);
    }

    engine::World& world() { return session->world(); }
    UIController& ui() { return *world().service<UIController>(); }

    void script(const std::string& lines) {
        ScriptPlayer player(world(), input, RunnerOptions{}.fps, [this](double seconds) {
            world().step(seconds);
            return true;
        });
        std::istringstream in(lines);
        std::ostringstream ignored;
        ASSERT_EQ(player.play(in, ignored, err), kRunOk) << err.str();
    }

    TempFolder data;
    engine::CapturingLog log;
    engine::ScriptedInput input;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    engine::StandInPluginBridge plugin{app};
    std::ostringstream err;
    std::unique_ptr<GameSession> session;
};

bool isShown(const engine::ObjectRef& panel) {
    return panel && panel->shown();
}

// Stops the game time on every frame of a match under way and, when
// `endAfter` frames of it have run, ends it by side 1's counter: a game that
// froze.
void freezeMatches(BotGame& game, int endAfter = -1) {
    auto& freezer = game.world().createObject("Freezer").addComponent<testing_support::Recorder>();
    freezer.onUpdateDo = [&game, endAfter, frames = 0]() mutable {
        GameController& match = *game.world().service<GameController>();
        if (match.IsGameover || !isShown(game.ui().gamePlayPanal)) return;
        game.world().setTimeScale(0.0);
        if (++frames != endAfter) return;
        match.Player1ScoreValueText->getComponent<engine::Text>()->text = "0";
        match.CheckWin();
    };
}

TEST(BotPlayer, AfterTheBackKeyTakesTheWinScreenHomePlaysARealOne) {
    BotGame game;
    ASSERT_TRUE(game.session) << game.err.str();
    BotPlayer bot(game.world(), game.input, {.seed = 3}, game.err);
    bot.startUp();
    ASSERT_TRUE(bot.play(1)) << game.err.str();

    // The back key over the win screen goes home, with no prompt over it.
    game.script("back\n");
    ASSERT_FALSE(isShown(game.ui().exitPanal));
    ASSERT_FALSE(isShown(game.ui().winPanal));
    ASSERT_TRUE(isShown(game.ui().homePanal));

    const auto second = bot.play(2);
    ASSERT_TRUE(second) << game.err.str();
    EXPECT_FALSE(bot.stopped());
    // A match played, not the last one's end counted again.
    EXPECT_GT(second->taps[0], 0);
    EXPECT_GT(second->seconds, 60.0);
}

// A whole seeded match against Normal on the game's own scene: side 2 plays
// from its queue (shown, with no computer head), scores, and the win screen
// names the computer.
TEST(BotPlayer, AgainstNormalAWholeSeededMatchIsPlayedByTheQueueToTheWinScreen) {
    BotGame game;
    ASSERT_TRUE(game.session) << game.err.str();
    BotPlayer::Options options;
    options.seed = 8;
    options.computerLevel = ComputerLevel::normal;
    BotPlayer bot(game.world(), game.input, options, game.err);
    bot.startUp();
    const GameController& match = *game.world().service<GameController>();
    const std::optional<BotPlayer::Match> played = bot.play(1);
    ASSERT_TRUE(played.has_value()) << game.err.str();

    const nlohmann::json state = snapshotState(game.world());
    EXPECT_EQ(state["mode"], "computer");
    EXPECT_EQ(state["level"], "normal");
    EXPECT_TRUE(state["gameOver"].get<bool>());
    EXPECT_EQ(state["winNames"], nlohmann::json::array({"Player1", "Computer · Normal"}));
    EXPECT_EQ(state["queues"][1].size(), 3u) << "side 2's queue is built";
    EXPECT_FALSE(match.p2_sheepPrefabPos->shown());
    for (const engine::ObjectRef& slot : match.p2_LoadSpawnObjList) EXPECT_TRUE(slot->shown());
    // Side 2 scored: its sheep walked to side 1's end.
    EXPECT_NE(state["scores"][0]["counter"], "100") << state.dump();
    EXPECT_EQ(played->taps[1], 0) << "the bot taps only side 1";
    EXPECT_THAT(game.log.lines(), ::testing::Not(::testing::Contains(HasSubstr("error")))) << game.err.str();
}

TEST(BotPlayer, StopsSayingWhyWhereAPlayerCouldNotGoOn) {
    struct Case {
        const char* name;
        std::function<void(BotGame&)> arrange;
        double maxMatchSeconds;
        const char* why;
        bool stuck;
    };
    const Case cases[] = {
        {"the exit prompt's no does nothing",
         [](BotGame& game) {
             game.script("back\n");
             for (engine::Button* no : game.world().ui().shownButtonsWithHandler("ExitNoBtnClick")) {
                 no->interactable = false;
             }
         },
         BotPlayer::kMaxMatchSeconds, "the exit prompt stayed open after 3 answers", false},
        {"no home screen to start from", [](BotGame& game) { game.ui().homePanal->setActive(false); },
         BotPlayer::kMaxMatchSeconds, "found no shown \"ComputerBtnClick\" button to press", false},
        {"the start press leaves the match over",
         [](BotGame& game) { game.world().service<GameController>()->IsGameover = true; }, BotPlayer::kMaxMatchSeconds,
         "it did not start", false},
        {"a match longer than allowed", [](BotGame&) {}, 5.0, "it did not end within 5 s", true},
        // Not a match of no seconds with a winner.
        {"a match that ends with no game time played", [](BotGame& game) { freezeMatches(game, 3); },
         BotPlayer::kMaxMatchSeconds, "it ended with no game time played: the game froze", true},
        {"a match whose game time stands still", [](BotGame& game) { freezeMatches(game); },
         BotPlayer::kMaxMatchSeconds, "its game time stood still for 60 s", true},
        {"a scene without the screens",
         [](BotGame& game) {
             game.world().destroy(game.ui().object().ref());
             game.script("frames 1\n");
         },
         BotPlayer::kMaxMatchSeconds, "the scene has no screens controller", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BotGame game;
        ASSERT_TRUE(game.session) << game.err.str();
        BotPlayer bot(game.world(), game.input, {.maxMatchSeconds = c.maxMatchSeconds}, game.err);
        bot.startUp();
        c.arrange(game);
        EXPECT_FALSE(bot.play(1));
        EXPECT_TRUE(bot.stopped());
        EXPECT_EQ(bot.stuck(), c.stuck);
        EXPECT_THAT(game.err.str(), HasSubstr(std::string("the bot stopped at match 1: ") + c.why));
        EXPECT_THAT(game.err.str(), HasSubstr("\nstate {"));
    }
}

}  // namespace
