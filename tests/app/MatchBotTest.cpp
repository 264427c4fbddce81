// Whole seeded matches of the game's own scene played to the win screen by
// the soak's bot, in both modes, and what its summary counts as errors.
#include "app/MatchBot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The bot's output is held twice: parsed into lines for the checks, and raw in text so that a
// failed check can show what was printed.
struct Outcome {
    int status;
    std::vector<nlohmann::json> lines;
    std::string text;
    std::string err;
};

// Uses the game's own scene and config, unlike a runner test on a small fixture, and lets a test
// replace the scene alone. The seed is the part that decides how a match goes, so tests that
// compare runs must pass the same one.
RunnerOptions gameOptions(std::uint64_t seed, const fs::path& scene = fs::path(KELVORA_ASSET_DIR) / "scene.json") {
    RunnerOptions options;
    options.scene = scene;
    options.config = fs::path(KELVORA_ASSET_DIR) / "config.json";
    options.seed = seed;
    return options;
}

// Runs the bot to its end and parses every line it printed. A line that is not JSON makes the
// parser throw and the test fail, so this also checks that log text stays out of the output and
// goes to err.
Outcome outcomeOf(MatchBot bot) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = bot.run(out, err);
    Outcome outcome{status, {}, out.str(), err.str()};
    std::istringstream lines(outcome.text);
    for (std::string line; std::getline(lines, line);) outcome.lines.push_back(nlohmann::json::parse(line));
    return outcome;
}

// Plays a number of matches in a named mode, "local" or "computer"; versus() below instead says
// who plays each side and leaves the mode to follow from that.
Outcome soak(int matches, const std::string& mode, std::uint64_t seed,
             const fs::path& scene = fs::path(KELVORA_ASSET_DIR) / "scene.json") {
    return outcomeOf(MatchBot(gameOptions(seed, scene), matches, mode));
}

// Parses the text the same way the parser test does and plays with the result.
Outcome versus(int matches, const std::string& players, std::uint64_t seed) {
    const std::optional<MatchBot::Versus> sides = MatchBot::parseVersus(players);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns an Outcome. The test goes on after a failure, hence the default pair
    // below.
    EXPECT_TRUE(sides.has_value()) << players;
    return outcomeOf(MatchBot(gameOptions(seed), matches, sides.value_or(MatchBot::Versus{})));
}

TEST(MatchBot, PlaysEveryMatchToTheWinScreenAndTheSameSeedGivesTheSameLines) {
    const Outcome local = soak(2, "local", 5);
    ASSERT_EQ(local.status, kRunOk) << local.err << local.text;
    // Two match lines and the summary, which comes last.
    ASSERT_EQ(local.lines.size(), 3u) << local.text;
    for (int match = 0; match < 2; ++match) {
        // Match lines are in playing order: index 0 holds match 1.
        const auto& line = local.lines[static_cast<std::size_t>(match)];
        EXPECT_EQ(line["match"], match + 1);
        EXPECT_EQ(line["seed"], 5);
        EXPECT_EQ(line["mode"], "local");
        EXPECT_TRUE(line["winner"] == "Player1" || line["winner"] == "Player2") << line;
        EXPECT_GT(line["seconds"].get<double>(), 0.0);
        EXPECT_GT(line["taps"][0].get<int>(), 0) << "the bot plays both sides";
        EXPECT_GT(line["taps"][1].get<int>(), 0) << "the bot plays both sides";
        EXPECT_EQ(line["errors"], 0);
    }
    const auto& summary = local.lines.back();
    EXPECT_EQ(summary["summary"], true);
    EXPECT_EQ(summary["matches"], 2);
    EXPECT_EQ(summary["requested"], 2);
    EXPECT_EQ(summary["errors"], 0) << local.err;
    // Each match has one winner, so the wins of both players add up to the matches played.
    EXPECT_EQ(summary["wins"]["Player1"].get<int>() + summary["wins"]["Player2"].get<int>(), 2);
    EXPECT_EQ(summary["stuck"], 0);

    // The first match depends on the seed alone, not on how many follow.
    const Outcome again = soak(1, "local", 5);
    ASSERT_FALSE(again.lines.empty());
    // The whole line is compared, so winner, seconds and taps must all come out the same. Anything
    // random that does not come from the seed would show up here.
    EXPECT_EQ(again.lines[0], local.lines[0]);
}

TEST(MatchBot, AgainstTheComputerTheBotPlaysSideOneOnly) {
    const Outcome computer = soak(1, "computer", 9);
    ASSERT_EQ(computer.status, kRunOk) << computer.err << computer.text;
    ASSERT_EQ(computer.lines.size(), 2u) << computer.text;
    EXPECT_GT(computer.lines[0]["taps"][0].get<int>(), 0);
    // The computer's own moves on side 2 are not counted as taps in this mode, so a number above
    // zero would mean that the bot played for it.
    EXPECT_EQ(computer.lines[0]["taps"][1], 0);
    EXPECT_FALSE(computer.lines[0]["winner"].is_null());
}

// A level is held as its ComputerLevel and the bot as an empty optional: "bot:hard" gives nothing
// for player1 and hard for player2. An empty side is therefore a valid answer, while text that
// cannot be read leaves the whole result empty.
TEST(MatchBot, VersusNamesEitherSidesPlayer) {
    struct Case {
        const char* text;
        std::optional<ComputerLevel> player1;
        std::optional<ComputerLevel> player2;
    };
    const Case cases[] = {
        {"hard:easy", ComputerLevel::hard, ComputerLevel::easy},
        {"easy:normal", ComputerLevel::easy, ComputerLevel::normal},
        {"bot:hard", std::nullopt, ComputerLevel::hard},
        {"normal:bot", ComputerLevel::normal, std::nullopt},
        {"bot:bot", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto sides = MatchBot::parseVersus(c.text);
        ASSERT_TRUE(sides.has_value()) << c.text;
        EXPECT_EQ(sides->player1, c.player1) << c.text;
        EXPECT_EQ(sides->player2, c.player2) << c.text;
    }
    // Two names, one colon, lower case: a missing side, a third part, an unknown level and another
    // separator are each refused, not filled in with a default.
    for (const char* bad : {"", "hard", "hard:", ":easy", "Hard:easy", "hard:easy:bot", "expert:easy", "easy;hard"}) {
        EXPECT_FALSE(MatchBot::parseVersus(bad).has_value()) << bad;
    }
}

// Levels on both sides: each match is a computer match at side 2's level,
// played to the win screen and followed by the next, with both players named.
TEST(MatchBot, VersusPlaysLevelAgainstLevelToTheWinScreenMatchAfterMatch) {
    const Outcome run = versus(2, "normal:easy", 3);
    ASSERT_EQ(run.status, kRunOk) << run.err << run.text;
    // Two matches and the summary; the third line exists only if the second match could start
    // after the first win screen.
    ASSERT_EQ(run.lines.size(), 3u) << run.text;
    for (std::size_t match = 0; match < 2; ++match) {
        const auto& line = run.lines[match];
        EXPECT_EQ(line["match"], match + 1);
        EXPECT_EQ(line["mode"], "computer");
        EXPECT_EQ(line["player1"], "normal");
        EXPECT_EQ(line["player2"], "easy");
        EXPECT_TRUE(line["winner"] == "Player1" || line["winner"] == "Player2") << line;
        // With a level on side 1 the bot does not tap there, so this count shows the moves of that
        // side's computer.
        EXPECT_GT(line["taps"][0].get<int>(), 0) << "side 1's computer plays";
        EXPECT_EQ(line["errors"], 0);
    }
    EXPECT_EQ(run.lines.back()["matches"], 2);
    EXPECT_EQ(run.lines.back()["errors"], 0) << run.err;
}

// The bot on side 2 makes the match local; a level on side 1 takes no taps
// from the bot.
TEST(MatchBot, VersusAgainstTheBotIsALocalMatchWithTheBotOnSideTwo) {
    const Outcome run = versus(1, "hard:bot", 4);
    ASSERT_EQ(run.status, kRunOk) << run.err << run.text;
    ASSERT_EQ(run.lines.size(), 2u) << run.text;
    const auto& line = run.lines[0];
    EXPECT_EQ(line["mode"], "local");
    EXPECT_EQ(line["player1"], "hard");
    EXPECT_EQ(line["player2"], "bot");
    EXPECT_GT(line["taps"][0].get<int>(), 0);
    // Side 2 has no level in a local match, so these taps come from the bot.
    EXPECT_GT(line["taps"][1].get<int>(), 0);
}

// The game's scene with one change, written into the folder.
fs::path editedScene(const TempFolder& folder, const std::function<void(nlohmann::json&)>& edit) {
    std::ifstream in(fs::path(KELVORA_ASSET_DIR) / "scene.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    edit(scene);
    const fs::path path = folder / "scene.json";
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(path) << scene.dump();
    return path;
}

TEST(MatchBot, FailuresLoggedAtStartUpAndTheBotsStopAreErrorsAndNoMatchLineIsWritten) {
    const TempFolder folder;
    const fs::path scene = editedScene(folder, [](nlohmann::json& json) {
        // A second plugin bridge, whose start-up fails: the plugin is set up
        // once.
        json["objects"].push_back({{"name", "SecondPlugin"}, {"components", {{{"type", "PluginWrapper"}}}}});
        // No button starts a match against the computer.
        std::string text = json.dump();
        // Works on the scene as text, so the handler is found wherever it is nested. The quotes
        // make it match the whole name, and the new name does not contain the old one, so the
        // search from the start finds one fewer each time and the loop ends.
        for (std::size_t at; (at = text.find("\"ComputerBtnClick\"")) != std::string::npos;) {
            text.replace(at, std::string("\"ComputerBtnClick\"").size(), "\"LocalBtnClick\"");
        }
        json = nlohmann::json::parse(text);
    });
    // Two matches are requested so that the summary can tell matches played from matches asked
    // for: the bot stops at the first and does not try the second.
    const Outcome run = soak(2, "computer", 9, scene);
    EXPECT_EQ(run.status, kRunFailed);
    EXPECT_NE(run.err.find("log error in onStart of PluginWrapper on 'SecondPlugin'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the bot stopped at match 1: found no shown \"ComputerBtnClick\" button"), std::string::npos)
        << run.err;
    // The summary is written even when the run fails, and it is the only line.
    ASSERT_EQ(run.lines.size(), 1u) << run.text;
    const auto& summary = run.lines[0];
    EXPECT_EQ(summary["summary"], true);
    // The matches played, not those asked for.
    EXPECT_EQ(summary["matches"], 0);
    EXPECT_EQ(summary["requested"], 2);
    // One for the plugin's failed start-up and one for the bot's stop, so an error logged before
    // the first match counts too.
    EXPECT_EQ(summary["errors"], 2);
    // A missing button is an error but not a stuck match, because no match had begun.
    EXPECT_EQ(summary["stuck"], 0);
}

}  // namespace
