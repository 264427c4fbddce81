// Two game programs play one online match through the relay program on
// loopback, each headless with a script of taps on its own side: both end on
// the same field with opposite results; killing one or the relay mid-match
// ends the other as the players would expect.
#include <gtest/gtest.h>

#include <signal.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/GameProgram.h"
#include "support/RelayProcess.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class OnlineGamesTest : public ::testing::Test {
protected:
    void startRelay(const std::vector<std::string>& extra = {}) {
        const std::string problem = relay.start(extra);
        ASSERT_TRUE(problem.empty()) << problem;
    }
    void startBoth(GameProgram& one, GameProgram& two) {
        ASSERT_TRUE(one.start(relay.url(), {"--create"}));
        const std::string code = one.roomCode();
        ASSERT_EQ(code.size(), 6u) << "no room line";
        ASSERT_TRUE(two.start(relay.url(), {"--join", code}));
    }
    RelayProcess relay;
};

TEST_F(OnlineGamesTest, TwoProgramsPlayOneMatchToTheSameFieldWithOppositeResults) {
    startRelay({"--test-delay-ms", "2-12"});
    // Taps for longer than any match lasts: a player's own taps stop at its end.
    GameProgram one("online_games/one", GameProgram::tapScript(0, 2, 20, 2000, GameProgram::kToTheEnd));
    GameProgram two("online_games/two", "frames 10\n" + GameProgram::tapScript(1, 3, 20, 2000, GameProgram::kToTheEnd));
    startBoth(one, two);
    const json a = one.finalState();
    const json b = two.finalState();
    ASSERT_FALSE(a.is_null()) << one.output;
    ASSERT_FALSE(b.is_null()) << two.output;
    EXPECT_EQ(one.status, 0) << one.output;
    EXPECT_EQ(two.status, 0) << two.output;
    EXPECT_EQ(a["online"]["state"], "ended");
    EXPECT_EQ(a["online"]["side"], 1);
    EXPECT_EQ(b["online"]["side"], 2);
    EXPECT_EQ(a["online"]["frame"], b["online"]["frame"]);
    EXPECT_TRUE(a["gameOver"].get<bool>());
    EXPECT_EQ(GameProgram::fieldOf(a), GameProgram::fieldOf(b));
    ASSERT_TRUE(a["online"]["result"].is_string());
    EXPECT_NE(a["online"]["result"], b["online"]["result"]);
}

TEST_F(OnlineGamesTest, UnderJitterOf80To160MillisecondsTheTwoStayInStep) {
    // The relay holds each message to a game 80-160 ms: that much between the
    // two games, and a round trip of as much to each.
    startRelay({"--test-delay-ms", "80-160"});
    const std::string ending = "state\nquit\n";
    GameProgram one("online_games/jitter_one", GameProgram::tapScript(0, 2, 15, 60, ending));
    // 7 + 59 x 15 + 8 frames: both stop at frame 900.
    GameProgram two("online_games/jitter_two",
                    "frames 7\n" + GameProgram::tapScript(4, 1, 15, 59, "frames 8\n" + ending));
    startBoth(one, two);
    const json a = one.finalState();
    const json b = two.finalState();
    ASSERT_FALSE(a.is_null()) << one.output;
    ASSERT_FALSE(b.is_null()) << two.output;
    EXPECT_EQ(a["online"]["state"], "playing") << one.output;
    EXPECT_EQ(a["online"]["frame"], 900);
    EXPECT_EQ(b["online"]["frame"], 900);
    EXPECT_EQ(GameProgram::fieldOf(a), GameProgram::fieldOf(b));
    EXPECT_GE(a["online"]["delay"].get<int>(), 6);
}

TEST_F(OnlineGamesTest, AGameKilledMidMatchGivesTheOtherTheMatchByForfeit) {
    startRelay();
    GameProgram one("online_games/forfeit_one", "frames 120\nrun over\nstate\n");
    GameProgram two("online_games/forfeit_two", "frames 100000\n");
    startBoth(one, two);
    std::this_thread::sleep_for(1500ms);
    two.process.kill();
    // The relay keeps the side open 20 s for a comeback.
    const json a = one.finalState();
    ASSERT_FALSE(a.is_null()) << one.output;
    EXPECT_EQ(a["online"]["state"], "ended");
    EXPECT_EQ(a["online"]["result"], "won");
    EXPECT_EQ(a["online"]["words"], "The other player did not come back.");
}

TEST_F(OnlineGamesTest, ARelayKilledMidMatchSendsBothHomeWithConnectionLost) {
    startRelay();
    GameProgram one("online_games/lost_one", "frames 300\nrun over\nstate\n");
    GameProgram two("online_games/lost_two", "frames 300\nrun over\nstate\n");
    startBoth(one, two);
    std::this_thread::sleep_for(1500ms);
    relay.kill();
    const json a = one.finalState();
    const json b = two.finalState();
    for (const json* state : {&a, &b}) {
        ASSERT_FALSE(state->is_null()) << one.output << two.output;
        EXPECT_EQ((*state)["online"]["state"], "lost");
        EXPECT_TRUE((*state)["online"]["result"].is_null());
    }
}

}  // namespace
