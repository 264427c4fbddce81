// Hard against Easy in whole seeded matches of the game's own scene, played
// to the win screen by `--matches N --versus A:B` with Hard on either side.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MatchBot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMatchesPerSeating = 10;
constexpr std::uint64_t kSeed = 21;

// Hard's wins over a run of matches in this seating.
int hardWins(const std::string& players, const std::string& hardSide) {
    RunnerOptions options;
    options.scene = fs::path(KELVORA_ASSET_DIR) / "scene.json";
    options.config = fs::path(KELVORA_ASSET_DIR) / "config.json";
    options.seed = kSeed;
    const std::optional<MatchBot::Versus> sides = MatchBot::parseVersus(players);
    EXPECT_TRUE(sides.has_value()) << players;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(MatchBot(options, kMatchesPerSeating, sides.value_or(MatchBot::Versus{})).run(out, err), kRunOk)
        << err.str();
    int wins = 0;
    int played = 0;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json match = nlohmann::json::parse(line);
        if (!match.contains("winner")) continue;
        ++played;
        if (match["winner"] == hardSide) ++wins;
    }
    EXPECT_EQ(played, kMatchesPerSeating) << players;
    return wins;
}

TEST(ComputerLevelsMatchTest, HardBeatsEasyInMostOfTwentySeededMatches) {
    const int wins = hardWins("hard:easy", "Player1") + hardWins("easy:hard", "Player2");
    EXPECT_GT(wins, kMatchesPerSeating) << "Hard won " << wins << " of " << 2 * kMatchesPerSeating;
}

}  // namespace
