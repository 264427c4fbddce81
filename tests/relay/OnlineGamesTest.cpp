// Two game programs play one online match through the relay program on
// loopback, each headless with a script of taps on its own side: both end on
// the same field with opposite results; killing one or the relay mid-match
// ends the other as the players would expect.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/RelayProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

constexpr int kLanes = 5;
const fs::path kOutput = fs::path(KELVORA_TEST_OUTPUT_DIR) / "online_games";

// Taps on the player's own lanes every `every` frames, `taps` times, then
// the rest of the match, a second of the win screen and the state.
std::string tapScript(int first, int step, int every, int taps, const std::string& ending) {
    std::string script;
    for (int i = 0; i < taps; ++i) {
        script += "lane " + std::to_string((first + i * step) % kLanes) + "\n";
        script += "frames " + std::to_string(every - 1) + "\n";
    }
    return script + ending;
}

constexpr const char* kToTheEnd = "run over\nrun 1\nstate\n";

// The match as the rules decide it: what both devices must agree on.
json fieldOf(const json& state) {
    json field;
    for (const char* key :
         {"gameOver", "ready", "refilling", "nextKind", "scores", "queues", "lanes", "groups", "sheep"}) {
        field[key] = state.at(key);
    }
    return field;
}

class Game {
public:
    Game(const std::string& name, const std::string& script) : folder_(kOutput / name) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "script.txt") << script;
    }
    bool start(const std::string& relay, const std::vector<std::string>& entry) {
        std::vector<std::string> argv = {
            KELVORA_BINARY, "--headless",     "--relay",  relay,
            "--data-dir",   folder_.string(), "--script", (folder_ / "script.txt").string()};
        argv.insert(argv.end(), entry.begin(), entry.end());
        return process.start(argv, true);
    }
    // The room's code, from the creator's first line about it.
    std::string roomCode() {
        for (int i = 0; i < 50; ++i) {
            const auto line = process.readLine(5s);
            if (!line) break;
            if (line->rfind("room ", 0) == 0) return line->substr(5);
        }
        return {};
    }
    // The last state line once the program ended.
    json finalState() {
        json last;
        for (const std::string& line : process.readAll(600s)) {
            if (line.rfind("state ", 0) == 0) last = json::parse(line.substr(6));
            output += line + "\n";
        }
        status = process.waitForExit(10s);
        return last;
    }
    ChildProcess process;
    std::string output;
    int status = -1;

private:
    fs::path folder_;
};

class OnlineGamesTest : public ::testing::Test {
protected:
    void startRelay(const std::vector<std::string>& extra = {}) {
        const std::string problem = relay.start(extra);
        ASSERT_TRUE(problem.empty()) << problem;
    }
    void startBoth(Game& one, Game& two) {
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
    Game one("one", tapScript(0, 2, 20, 2000, kToTheEnd));
    Game two("two", "frames 10\n" + tapScript(1, 3, 20, 2000, kToTheEnd));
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
    EXPECT_EQ(fieldOf(a), fieldOf(b));
    ASSERT_TRUE(a["online"]["result"].is_string());
    EXPECT_NE(a["online"]["result"], b["online"]["result"]);
}

TEST_F(OnlineGamesTest, UnderJitterOf80To160MillisecondsTheTwoStayInStep) {
    // The relay holds each message to a game 80-160 ms: that much between the
    // two games, and a round trip of as much to each.
    startRelay({"--test-delay-ms", "80-160"});
    const std::string ending = "state\nquit\n";
    Game one("jitter_one", tapScript(0, 2, 15, 60, ending));
    // 7 + 59 x 15 + 8 frames: both stop at frame 900.
    Game two("jitter_two", "frames 7\n" + tapScript(4, 1, 15, 59, "frames 8\n" + ending));
    startBoth(one, two);
    const json a = one.finalState();
    const json b = two.finalState();
    ASSERT_FALSE(a.is_null()) << one.output;
    ASSERT_FALSE(b.is_null()) << two.output;
    EXPECT_EQ(a["online"]["state"], "playing") << one.output;
    EXPECT_EQ(a["online"]["frame"], 900);
    EXPECT_EQ(b["online"]["frame"], 900);
    EXPECT_EQ(fieldOf(a), fieldOf(b));
    EXPECT_GE(a["online"]["delay"].get<int>(), 6);
}

TEST_F(OnlineGamesTest, AGameKilledMidMatchGivesTheOtherTheMatchByForfeit) {
    startRelay();
    Game one("forfeit_one", "frames 120\nrun over\nstate\n");
    Game two("forfeit_two", "frames 100000\n");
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
    Game one("lost_one", "frames 300\nrun over\nstate\n");
    Game two("lost_two", "frames 300\nrun over\nstate\n");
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
