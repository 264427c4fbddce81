// The game's scene file: up to date with its generator, loadable, and good for
// whole matches played through the headless runner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/AppServices.h"
#include "engine/services/StandInPluginBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/services/StackManager.h"
#include "services/TempFolder.h"
#include "tools/scenegen/GameScene.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(KELVORA_ASSET_DIR);

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

// Caught failures.
std::vector<std::string> errorLines(const std::string& text, const std::string& prefix = "log error in") {
    return linesStartingWith(text, prefix);
}

TEST(GameSceneTest, CommittedSceneMatchesTheGenerator) {
    const std::string committed = readFile(kAssets / "scene.json");
    EXPECT_TRUE(committed == buildGameScene().dump(2) + "\n")
        << "assets/scene.json is out of date: run build/default/kelvora_scenegen assets/scene.json";
}

TEST(GameSceneTest, LoadsAndRunsWithoutErrors) {
    engine::TypeRegistry registry;
    registerGameTypes(registry);
    engine::CapturingLog log;
    engine::HeadlessAppServices app;
    engine::StandInPluginBridge java(app);
    engine::World world({.registry = &registry, .log = &log, .app = &app, .java = &java});
    ASSERT_NO_THROW(engine::loadSceneText(world, buildGameScene().dump(), "scene.json"));
    for (int i = 0; i < 120; ++i) world.step(1.0 / 60);
    std::string lines;
    for (const std::string& line : log.lines()) lines += line + "\n";
    EXPECT_THAT(errorLines(lines, "error in"), ::testing::IsEmpty());
}

// The scene object of that name among the children, searched depth first.
const nlohmann::json* findObject(const nlohmann::json& parent, const std::string& name) {
    if (!parent.contains("children")) return nullptr;
    for (const nlohmann::json& child : parent["children"]) {
        if (child.value("name", "") == name) return &child;
        if (const nlohmann::json* found = findObject(child, name)) return found;
    }
    return nullptr;
}

// What the how-to card says, caption by caption in reading order, and its
// pictures: the rules' times (refill and lane rest), the pips and the losing
// counter, over pictures the generator draws.
TEST(GameSceneTest, TheHowToCardExplainsTheRefillThePipsAndTheLosingCounter) {
    nlohmann::json scene;
    scene["children"] = buildGameScene()["objects"];
    const nlohmann::json* card = findObject(scene, "HowToPanal");
    ASSERT_NE(card, nullptr);
    std::string words;
    std::vector<std::string> pictures;
    for (const nlohmann::json& child : (*card)["children"]) {
        for (const nlohmann::json& component : child.value("components", nlohmann::json::array())) {
            if (component["type"] == "Text" && child["name"].get<std::string>().starts_with("Caption")) {
                words += (words.empty() ? "" : " ") + component["text"].get<std::string>();
            }
            if (component["type"] == "Image" && child["name"].get<std::string>().starts_with("Picture")) {
                pictures.push_back(component["sprite"]);
            }
        }
    }
    for (const char* says : {"Tap a lane to send your next sheep.", "Lanes rest 1 s after a tap.",
                             "The queue refills one sheep every 4.5 s.", "Pips show a sheep's strength.",
                             "the group with more pips wins.", "A side whose counter hits 0 loses."}) {
        EXPECT_THAT(words, ::testing::HasSubstr(says));
    }
    EXPECT_THAT(pictures, ::testing::ElementsAre("howto_send", "howto_queue", "howto_push", "howto_score"));
    for (const std::string& picture : pictures) {
        EXPECT_TRUE(fs::exists(kAssets / "pictures" / (picture + ".svg"))) << picture;
    }
}

// The home screen's row of small buttons as a player finds it on each
// system: the rate button only where rating opens the store, and the others
// closing up where it is not, one step apart about the middle.
TEST(GameSceneTest, TheRateButtonShowsOnlyOnAndroidAndTheHomeRowLeavesNoHole) {
    struct Case {
        const char* os;
        std::vector<std::string> row;  // the shown buttons' handlers, left to right
    };
    const std::vector<Case> cases{{"Android", {"SoundBtnClick", "RateUsButton", "ShareUs"}},
                                  {"Linux", {"SoundBtnClick", "ShareUs"}},
                                  {"Web", {"SoundBtnClick", "ShareUs"}}};
    std::vector<float> steps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        engine::TypeRegistry registry;
        registerGameTypes(registry);
        engine::CapturingLog log;
        engine::HeadlessAppServices app(c.os);
        engine::World world({.registry = &registry, .log = &log, .app = &app});
        engine::loadSceneText(world, buildGameScene().dump(), "scene.json");
        world.step(1.0 / 60);
        std::vector<std::pair<engine::Vec2, std::string>> shown;
        for (const char* handler : {"SoundBtnClick", "RateUsButton", "ShareUs"}) {
            for (const engine::Button* button : world.ui().shownButtonsWithHandler(handler)) {
                shown.emplace_back(engine::UiSystem::tapPoint(button->object()), handler);
            }
        }
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
        std::vector<std::string> row;
        for (const auto& button : shown) row.push_back(button.second);
        ASSERT_EQ(row, c.row);
        EXPECT_NEAR(shown.front().first.x, -shown.back().first.x, 0.01f) << "centred";
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first.y, shown[0].first.y);
            steps.push_back(shown[i].first.x - shown[i - 1].first.x);
        }
    }
    for (const float step : steps) EXPECT_NEAR(step, steps.front(), 0.01f) << "neighbours stand one step apart";
}

class GameSceneRunTest : public ::testing::Test {
protected:
    // Runs the script and returns the runner's output; the run must succeed.
    std::string play(const std::string& script, std::uint64_t seed = 1) {
        RunnerOptions options;
        options.seed = seed;
        options.scene = kAssets / "scene.json";
        options.config = kAssets / "config.json";
        options.dataDir = dataDir;
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        const int status = HeadlessRunner(options).run(in, out, err);
        EXPECT_EQ(status, kRunOk) << err.str();
        return out.str();
    }

    static nlohmann::json lastState(const std::string& out) {
        const auto states = linesStartingWith(out, "state ");
        return states.empty() ? nlohmann::json() : nlohmann::json::parse(states.back().substr(6));
    }

    TempFolder temp;
    // Not made yet: the runner makes it.
    fs::path dataDir = temp / "data";
};

TEST_F(GameSceneRunTest, TheHowToCardOpensByItsButtonClosesByATapOrBackAndIsRememberedAfterARestart) {
    const std::string out =
        play("frames 2\nstate\nclick Open\nstate\ntap 0 0\nstate\nclick Open\nback\nstate\nrun 3\nstate\n");
    const auto states = linesStartingWith(out, "state ");
    ASSERT_EQ(states.size(), 5U) << out;
    std::vector<nlohmann::json> s;
    for (const std::string& line : states) s.push_back(nlohmann::json::parse(line.substr(6)));
    // Never opened: the button invites, nothing is stored, no card.
    EXPECT_TRUE(s[0]["helpPulse"]);
    EXPECT_EQ(s[0]["panels"]["howTo"], false);
    EXPECT_TRUE(s[0]["settings"]["howToSeen"].is_null());
    // Opened: the pulse stops and the opening is stored.
    EXPECT_EQ(s[1]["panels"]["howTo"], true);
    EXPECT_FALSE(s[1]["helpPulse"]);
    EXPECT_EQ(s[1]["settings"]["howToSeen"], 1);
    // A tap on the card closes it.
    EXPECT_EQ(s[2]["panels"]["howTo"], false);
    EXPECT_EQ(s[2]["panels"]["home"], true);
    // The back key closes it without the exit prompt.
    EXPECT_EQ(s[3]["panels"]["howTo"], false);
    EXPECT_EQ(s[3]["panels"]["exit"], false);
    EXPECT_EQ(s[3]["panels"]["home"], true);
    EXPECT_FALSE(s[4]["helpPulse"]);

    const auto restarted = lastState(play("frames 2\nrun 3\nstate\n"));
    EXPECT_FALSE(restarted["helpPulse"]);
    EXPECT_EQ(restarted["panels"]["howTo"], false);
    EXPECT_EQ(restarted["settings"]["howToSeen"], 1);
}

TEST_F(GameSceneRunTest, AModeButtonStartsAMatchOnTheFirstTapWithTheHowToCardNeverOpened) {
    const auto state = lastState(play("frames 2\nclick ComputerBtnClick\nstate\n"));
    EXPECT_EQ(state["mode"], "computer");
    EXPECT_EQ(state["panels"]["gamePlay"], true);
    EXPECT_EQ(state["panels"]["home"], false);
    EXPECT_EQ(state["panels"]["howTo"], false);
    EXPECT_TRUE(state["hand"]);
    EXPECT_TRUE(state["settings"]["howToSeen"].is_null());
}

TEST_F(GameSceneRunTest, TheComputerWinsAMatchSideOneNeverPlays) {
    // One script, run in 10 s chunks with a state line after each, up to 400 s.
    std::string script = "frames 1\nclick ComputerBtnClick\n";
    for (int i = 0; i < 40; ++i) script += "run 10\nstate\n";
    const std::clock_t started = std::clock();
    const std::string out = play(script);
    const double cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;

    double gameOverAt = -1.0;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("state ", 0) != 0) continue;
        const auto state = nlohmann::json::parse(line.substr(6));
        if (state["gameOver"] == true) {
            gameOverAt = state["time"].get<double>();
            EXPECT_EQ(state["scores"][0]["counter"], "0");
            EXPECT_EQ(state["panels"]["win"], true);
            EXPECT_EQ(state["winNames"][1], "Computer · Easy");
            break;
        }
    }
    ASSERT_GT(gameOverAt, 0.0) << "no game over in 400 s";
    EXPECT_THAT(errorLines(out), ::testing::IsEmpty());
    const auto frames = lastState(out)["frame"].get<double>();
    std::cout << "computer match over by " << gameOverAt << " s; " << frames << " frames, " << frames / cpuSeconds
              << " frames per CPU second\n";

    // Again to the end of the match, and the back key on the win screen
    // goes home with no prompt.
    const std::string home =
        play("frames 1\nclick ComputerBtnClick\nrun " + std::to_string(gameOverAt) + "\nrun 1\nback\nstate\n");
    const auto state = lastState(home);
    EXPECT_EQ(state["panels"]["exit"], false);
    EXPECT_EQ(state["panels"]["home"], true);
    EXPECT_EQ(state["panels"]["gamePlay"], false);
    EXPECT_EQ(state["panels"]["win"], false);
    EXPECT_EQ(state["panels"]["scoreCanvas"], false);
    EXPECT_THAT(errorLines(home), ::testing::IsEmpty());
}

TEST_F(GameSceneRunTest, BothSidesTapLanesInALocalMatch) {
    // The exit prompt over the home screen first: its "no" button must be
    // shown to be clicked.
    std::string script = "frames 1\nback\nstate\nclick ExitNoBtnClick\nclick LocalBtnClick\n";
    for (int round = 0; round < 12; ++round) {
        script += "lane 1 " + std::to_string(round % 5) + "\nrun 2\n";
        script += "lane 2 " + std::to_string((round * 3) % 5) + "\nrun 3\n";
    }
    script += "state\n";
    const std::string out = play(script);
    EXPECT_THAT(errorLines(out), ::testing::IsEmpty());
    const auto prompt = nlohmann::json::parse(linesStartingWith(out, "state ").front().substr(6));
    EXPECT_EQ(prompt["panels"]["home"], true);
    EXPECT_EQ(prompt["panels"]["exit"], true);
    const auto state = lastState(out);
    EXPECT_EQ(state["mode"], "local");
    EXPECT_EQ(state["panels"]["exit"], false);
    EXPECT_EQ(state["panels"]["scoreCanvas"], true);
    EXPECT_EQ(state["firstClick"], 1);
    // Sheep of both sides went out.
    bool side1 = false;
    bool side2 = false;
    for (const auto& sheep : state["sheep"]) {
        side1 = side1 || sheep["side"] == 1;
        side2 = side2 || sheep["side"] == 2;
    }
    EXPECT_TRUE(side1 || state["scores"][1]["counter"] != "100");
    EXPECT_TRUE(side2 || state["scores"][0]["counter"] != "100");
}

// Whole matches with taps on every lane: a lane stays usable whenever no
// sheep stands on its spawn point. Spawn points read occupied with no sheep
// near them in two states in a row (half a second apart) count as stuck; a
// flag may trail a sheep that has just gone by a physics step, never longer.
class LanesStayUsableTest : public GameSceneRunTest, public ::testing::WithParamInterface<const char*> {
protected:
    static constexpr double kLayoutToWorld = 10.0 / 1920.0;
    static constexpr double kLaneX[] = {-360.0, -180.0, 0.0, 180.0, 360.0};
    static constexpr double kSpawnY = 640.0;
    // Half a spawn area's height plus half the largest sheep, with a margin.
    static constexpr double kNear = (150.0 + 75.0 + 10.0) * kLayoutToWorld;

    static bool sheepNear(const nlohmann::json& state, int side, std::size_t lane) {
        const double x = kLaneX[lane] * kLayoutToWorld;
        const double y = (side == 0 ? -kSpawnY : kSpawnY) * kLayoutToWorld;
        for (const auto& sheep : state["sheep"]) {
            if (std::abs(sheep["x"].get<double>() - x) < 90.0 * kLayoutToWorld &&
                std::abs(sheep["y"].get<double>() - y) < kNear) {
                return true;
            }
        }
        return false;
    }
    // "side s lane i" for every spawn point that reads occupied with no sheep near.
    static std::vector<std::string> occupiedWithNoSheep(const nlohmann::json& state) {
        std::vector<std::string> found;
        for (int side = 0; side < 2; ++side) {
            const auto& lanes = state["lanes"][side];
            for (std::size_t i = 0; i < lanes.size(); ++i) {
                const bool occupied = lanes[i]["touching"] == true || lanes[i]["parentNotSame"] == true;
                if (occupied && !sheepNear(state, side, i)) {
                    found.push_back("side " + std::to_string(side + 1) + " lane " + std::to_string(i));
                }
            }
        }
        return found;
    }
};

TEST_P(LanesStayUsableTest, NoLaneDiesInALongMatchPlayedToTheWinScreen) {
    const std::string mode = GetParam();
    const bool local = mode == "local";
    std::string script = "frames 1\nclick " + std::string(local ? "LocalBtnClick" : "ComputerBtnClick") + "\n";
    for (int round = 0; round < 700; ++round) {
        script += "lane 1 " + std::to_string(round % 5) + "\n";
        if (local) script += "lane 2 " + std::to_string((round * 2 + 1) % 5) + "\n";
        script += "run 0.5\nstate\n";
    }
    const std::string out = play(script, 3);
    EXPECT_THAT(errorLines(out), ::testing::IsEmpty());

    std::vector<std::string> previous;
    std::vector<nlohmann::json> states;
    // Each stuck lane with the game time it was first seen stuck.
    std::map<std::string, double> stuck;
    for (const std::string& line : linesStartingWith(out, "state ")) {
        states.push_back(nlohmann::json::parse(line.substr(6)));
        const auto& state = states.back();
        if (state["gameOver"] == true) break;
        const std::vector<std::string> now = occupiedWithNoSheep(state);
        for (const std::string& lane : now) {
            if (std::find(previous.begin(), previous.end(), lane) != previous.end()) {
                stuck.emplace(lane, state["time"].get<double>());
            }
        }
        previous = now;
    }
    EXPECT_THAT(stuck, ::testing::IsEmpty());
    ASSERT_EQ(states.back()["gameOver"], true) << "no win screen in 350 s";
    EXPECT_EQ(states.back()["panels"]["win"], true);
    // The tapping sides scored to the end: their lanes still launched sheep
    // in the match's last minute.
    const auto& end = states.back();
    const auto& minuteBefore = states[states.size() > 120 ? states.size() - 120 : 0];
    auto counter = [](const nlohmann::json& state, int side) {
        return std::stoi(state["scores"][side]["counter"].get<std::string>());
    };
    EXPECT_LT(counter(end, 1), counter(minuteBefore, 1)) << "side 1 stopped scoring";
    if (local) {
        EXPECT_LT(counter(end, 0), counter(minuteBefore, 0)) << "side 2 stopped scoring";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LanesStayUsableTest, ::testing::Values("computer", "local"));

// Goals lower a bar by about 0.01 a point and by 0.1 when fewer points are
// left than the sheep is worth, so a counter can reach 0 with the fuller bar.
// In these seeded computer matches it does (side 2's in seed 29, side 1's in
// seed 46) while the other counter is still above 0: that side has lost, at
// the win check that ends its bar's tween.
TEST_F(GameSceneRunTest, ACounterAtZeroLosesAlsoWithTheFullerBar) {
    std::string script = "frames 1\nclick ComputerBtnClick\n";
    for (int round = 0; round < 600; ++round) script += "lane 1 " + std::to_string(round % 5) + "\nrun 0.5\nstate\n";
    constexpr double kWinCheckDelay = 1.0 + 0.5;  // the bar's tween, then the next state line
    int fullerBarAtZero = 0;
    for (const std::uint64_t seed : {8U, 11U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fs::remove_all(dataDir);
        const std::string out = play(script, seed);
        EXPECT_THAT(errorLines(out), ::testing::IsEmpty());
        std::optional<int> zeroSide;
        double zeroAt = 0.0;
        for (const std::string& line : linesStartingWith(out, "state ")) {
            const auto state = nlohmann::json::parse(line.substr(6));
            const auto& scores = state["scores"];
            if (!zeroSide) {
                for (int side = 0; side < 2; ++side) {
                    if (scores[side]["counter"] != "0") continue;
                    zeroSide = side;
                    zeroAt = state["time"].get<double>();
                    if (scores[side]["fill"] > scores[1 - side]["fill"] && scores[1 - side]["counter"] != "0")
                        ++fullerBarAtZero;
                }
            }
            if (state["gameOver"] == true) {
                ASSERT_TRUE(zeroSide) << "the match ended with no counter at 0";
                EXPECT_LE(state["time"].get<double>() - zeroAt, kWinCheckDelay);
                EXPECT_EQ(state["results"][*zeroSide], "Loss");
                EXPECT_EQ(state["results"][1 - *zeroSide], "Win");
                EXPECT_EQ(state["scores"][*zeroSide]["fill"], 0.0);
                const bool side1Lost = *zeroSide == 0;
                EXPECT_EQ(state["settings"][side1Lost ? "player1LossingCount" : "player1WinningCount"], 1);
                EXPECT_EQ(state["settings"][side1Lost ? "player2WinningCount" : "player2LossingCount"], 1);
                break;
            }
            ASSERT_FALSE(zeroSide && state["time"].get<double>() - zeroAt > kWinCheckDelay)
                << "a counter read 0 at " << zeroAt << " s and the match went on";
        }
    }
    // The seeds must still show the case after a change of the scene's tuning.
    EXPECT_EQ(fullerBarAtZero, 2) << "pick seeds in which a counter reaches 0 while its bar is the fuller one";
}

// The back key over a paused match leaves it paused under the exit prompt,
// which stands in the pause card's place, and "no" (or the back key again)
// returns to it as it was; over a running match the prompt lets it run. The
// prompt asks to leave what it opens over.
TEST_F(GameSceneRunTest, TheBackKeyOverAPausedMatchKeepsItPaused) {
    const std::string out = play(
        "frames 1\nback\nstate\nclick ExitNoBtnClick\n"
        "click ComputerBtnClick\nrun 3\nclick PauseAndPlayBtnClick\nstate\n"
        "back\nrun 1\nstate\nback\nrun 1\nstate\n"
        "click PauseAndPlayBtnClick 1\nrun 1\nstate\n"
        "back\nrun 1\nstate\nclick ExitNoBtnClick\nrun 1\nstate\n"
        "click PauseAndPlayBtnClick\nback\nclick ExitYesBtnClick\nrun 1\nstate\n");
    EXPECT_THAT(errorLines(out), ::testing::IsEmpty());
    std::vector<nlohmann::json> states;
    for (const std::string& line : linesStartingWith(out, "state "))
        states.push_back(nlohmann::json::parse(line.substr(6)));
    ASSERT_EQ(states.size(), 8U) << out;
    const nlohmann::json& overHome = states[0];
    const nlohmann::json& paused = states[1];
    const nlohmann::json& promptOverPaused = states[2];
    const nlohmann::json& backToPaused = states[3];
    const nlohmann::json& resumed = states[4];
    const nlohmann::json& promptOverRunning = states[5];
    const nlohmann::json& backToRunning = states[6];
    const nlohmann::json& left = states[7];

    EXPECT_EQ(overHome["exitPrompt"], nlohmann::json({"Leave the game?", "Your wins and losses are kept."}));
    const double pausedAt = paused["time"].get<double>();
    for (const auto* state : {&promptOverPaused, &backToPaused}) {
        EXPECT_EQ((*state)["timeScale"], 0.0);
        EXPECT_EQ((*state)["time"].get<double>(), pausedAt);
        EXPECT_EQ((*state)["panels"]["pause"], state == &backToPaused);
    }
    EXPECT_EQ(promptOverPaused["panels"]["exit"], true);
    EXPECT_EQ(promptOverPaused["exitPrompt"], nlohmann::json({"Leave the match?", "This match will not count."}));
    EXPECT_EQ(backToPaused["panels"]["exit"], false);
    // One tap of resume runs the match again.
    EXPECT_EQ(resumed["timeScale"], 1.0);
    EXPECT_EQ(resumed["panels"]["pause"], false);
    EXPECT_GT(resumed["time"].get<double>(), pausedAt + 0.9);
    // Over a running match the prompt lets it run, and "no" leaves it running.
    EXPECT_EQ(promptOverRunning["panels"]["exit"], true);
    EXPECT_GT(promptOverRunning["time"].get<double>(), resumed["time"].get<double>() + 0.9);
    EXPECT_GT(backToRunning["time"].get<double>(), promptOverRunning["time"].get<double>() + 0.9);
    EXPECT_EQ(backToRunning["panels"]["pause"], false);
    // "Yes" over a paused match goes home with time running again.
    EXPECT_EQ(left["panels"]["home"], true);
    EXPECT_EQ(left["panels"]["pause"], false);
    EXPECT_EQ(left["panels"]["exit"], false);
    EXPECT_EQ(left["timeScale"], 1.0);
    EXPECT_EQ(left["mode"], "computer");
}

// A pause tapped in the frame a match is decided comes first in that frame,
// while the frame's time, taken before it, still ends the bar's tween. Around
// that frame the pause either holds the match (before it) or is closed by its
// end, and then time runs, the win screen comes in and its buttons answer.
TEST_F(GameSceneRunTest, APauseTappedAsTheMatchIsDecidedLeavesTheWinScreenWorking) {
    const std::string start = "frames 1\nclick ComputerBtnClick\n";
    const auto frameOf = [](const nlohmann::json& state) { return state["frame"].get<std::int64_t>(); };
    // The frame of the first state line that shows the match over (0: none).
    const auto firstOverIn = [&](const std::string& script) -> std::int64_t {
        fs::remove_all(dataDir);
        for (const std::string& line : linesStartingWith(play(script), "state ")) {
            const auto state = nlohmann::json::parse(line.substr(6));
            if (state["gameOver"] == true) return frameOf(state);
        }
        return 0;
    };
    // The frame in which the idle match ends: found by seconds, then by frames.
    std::string script = start;
    for (int i = 0; i < 400; ++i) script += "frames 60\nstate\n";
    const std::int64_t overBy = firstOverIn(script);
    ASSERT_GT(overBy, 60) << "the idle match did not end";
    script = start + "frames " + std::to_string(overBy - 60 - 2) + "\n";
    for (int i = 0; i < 60; ++i) script += "frames 1\nstate\n";
    const std::int64_t decided = firstOverIn(script);
    ASSERT_GT(decided, 0);

    for (int offset = -2; offset <= 2; ++offset) {
        SCOPED_TRACE("pause tapped " + std::to_string(offset) + " frames from the deciding frame");
        fs::remove_all(dataDir);
        const bool pausedFirst = offset < 0;
        // The start's two frames, then the frames before the tap's own; a
        // match paused before its end is resumed.
        const std::string out = play(start + "frames " + std::to_string(decided + offset - 3) +
                                     "\nclick PauseAndPlayBtnClick\nstate\nrun 2\nstate\n" +
                                     (pausedFirst ? "click PauseAndPlayBtnClick 1\n" : "") +
                                     "run 3\nstate\nclick RePlayBtnClick\nrun 1\nstate\n");
        EXPECT_THAT(errorLines(out), ::testing::IsEmpty());
        const auto states = linesStartingWith(out, "state ");
        ASSERT_EQ(states.size(), 4U) << out;
        const auto tapped = nlohmann::json::parse(states[0].substr(6));
        const auto held = nlohmann::json::parse(states[1].substr(6));
        const auto over = nlohmann::json::parse(states[2].substr(6));
        const auto replayed = nlohmann::json::parse(states[3].substr(6));
        EXPECT_EQ(frameOf(tapped), decided + offset);
        EXPECT_EQ(held["gameOver"], !pausedFirst);
        EXPECT_EQ(held["timeScale"], pausedFirst ? 0.0 : 1.0);
        EXPECT_EQ(held["panels"]["pause"], pausedFirst);
        EXPECT_EQ(held["panels"]["win"], !pausedFirst);
        EXPECT_EQ(over["gameOver"], true);
        EXPECT_EQ(over["timeScale"], 1.0);
        EXPECT_EQ(over["panels"]["pause"], false);
        EXPECT_EQ(over["panels"]["win"], true);
        EXPECT_EQ(over["stack"], nlohmann::json({"HomePanal", "GamePlayPanal", "WinPanal"}));
        EXPECT_EQ(replayed["gameOver"], false);
        EXPECT_EQ(replayed["panels"]["win"], false);
        EXPECT_EQ(replayed["timeScale"], 1.0);
    }
}

TEST_F(GameSceneRunTest, TheSameSeedReplaysTheSameMatch) {
    const std::string script =
        "frames 1\nclick ComputerBtnClick\nlane 1 0\nrun 6\nlane 1 3\nrun 6\nlane 1 2\nrun 20\nstate\n";
    const std::string first = play(script, 5);
    fs::remove_all(dataDir);
    EXPECT_EQ(first, play(script, 5));
    fs::remove_all(dataDir);
    EXPECT_NE(lastState(first)["sheep"], lastState(play(script, 6))["sheep"]);
}

}  // namespace
