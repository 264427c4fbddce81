// The Easy computer against a seeded set of side-1 taps on the game's own
// scene: the output recorded before the computer had levels, line for line.
// Only the snapshot's "level" key and the level on the computer's nameplate
// are newer than the recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRecording = fs::path(KELVORA_TEST_DATA_DIR) / "app" / "fixtures" / "easy";
constexpr std::uint64_t kRecordedSeed = 7;
const std::string kStatePrefix = "state ";

std::vector<std::string> linesOf(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A state line as JSON without the keys the recording predates.
nlohmann::json stateOf(const std::string& line) {
    nlohmann::json state = nlohmann::json::parse(line.substr(kStatePrefix.size()));
    state.erase("level");
    for (nlohmann::json& name : state["winNames"]) {
        if (name == "Computer · Easy") name = "Computer";
    }
    return state;
}

TEST(EasyComputerReplayTest, PlaysTheRecordedMatchLineForLine) {
    TempFolder temp;
    RunnerOptions options;
    options.scene = fs::path(KELVORA_ASSET_DIR) / "scene.json";
    options.dataDir = temp / "data";
    options.seed = kRecordedSeed;
    std::ifstream script(kRecording / "match.script");
    std::ifstream recorded(kRecording / "match.out");
    ASSERT_TRUE(script && recorded);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(HeadlessRunner(options).run(script, out, err), kRunOk) << err.str();

    std::istringstream played(out.str());
    const std::vector<std::string> now = linesOf(played);
    const std::vector<std::string> before = linesOf(recorded);
    ASSERT_EQ(now.size(), before.size()) << out.str();
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (before[i].rfind(kStatePrefix, 0) == 0) {
            EXPECT_EQ(stateOf(now[i]), stateOf(before[i])) << "line " << i + 1;
        } else {
            EXPECT_EQ(now[i], before[i]) << "line " << i + 1;
        }
    }
    EXPECT_NE(before.back().find("\"gameOver\":true"), std::string::npos) << "the recording plays to the win screen";
}

}  // namespace
