// The runner end to end on a small scene: output lines, exit statuses, errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "game/services/StackManager.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Scene and config come from this folder, but the data folder does not, so a run writes its
// settings elsewhere and leaves the fixtures as they were.
const fs::path kFixtures = fs::path(KELVORA_TEST_DATA_DIR) / "app" / "fixtures";

// Both streams are kept as text next to the status, because the script's results and the game's
// log lines go to out while the reason for a failed run goes to err.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Each test gets a fresh fixture and so a fresh temporary folder, but the calls of play() within
// one test share dataDir. That is how settings saved by one run reach the next, and why a test
// that needs a clean start has to empty the folder itself.
class HeadlessRunnerTest : public ::testing::Test {
protected:
    // Builds a new HeadlessRunner per call and feeds it the script from memory, so nothing but the
    // files in dataDir carries over between two calls. The config is fixed here; a test that needs
    // another one fills in RunnerOptions by hand.
    Outcome play(const std::string& script, fs::path scene = kFixtures / "scene.json") {
        RunnerOptions options;
        options.scene = std::move(scene);
        options.config = kFixtures / "config.json";
        options.dataDir = dataDir;
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        const int status = HeadlessRunner(options).run(in, out, err);
        return {status, out.str(), err.str()};
    }

    // Must stay declared before dataDir, whose initializer uses it: members are initialized in the
    // order of their declaration.
    TempFolder temp;
    // Not made yet: the runner makes it.
    fs::path dataDir = temp / "data";
};

// Returns the first matching line whole, prefix included, or an empty string when there is none;
// the tests read empty as "was not printed". Later matches are not seen, so counting lines needs a
// loop of its own.
std::string lineStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 tries the match at the start of the line and nowhere else, so the
        // prefix further along a line does not count.
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return {};
}

TEST_F(HeadlessRunnerTest, PlaysFramesAndPrintsAStateLine) {
    // The comment and the blank line take no frame, which is why the state below reports frame 2.
    const Outcome run = play("# two frames, then the state\nframes 2\n\nstate\n");
    ASSERT_EQ(run.status, kRunOk) << run.err;
    const std::string state = lineStartingWith(run.out, "state ");
    ASSERT_FALSE(state.empty()) << run.out;
    // "state " is six characters; what follows them is the JSON object.
    const auto json = nlohmann::json::parse(state.substr(6));
    EXPECT_EQ(json["frame"], 2);
    EXPECT_EQ(json["timeScale"], 1.0);
    EXPECT_EQ(json["mode"], "none");
    EXPECT_TRUE(json["stack"].is_array());
    EXPECT_EQ(json["ads"]["shown"], 0);
}

TEST_F(HeadlessRunnerTest, ClickTapsTheShownButtonWithThatHandlerAndThePluginStandInAnswers) {
    // The plugin's start-up and its share are answered headless too, so
    // nothing fails from the first frame on.
    const Outcome run = play("frames 1\nclick ShareUs\nstate\n");
    ASSERT_EQ(run.status, kRunOk) << run.err;
    EXPECT_NE(lineStartingWith(run.out, "log NET STATUS => Internet Connected"), "") << run.out;
    EXPECT_NE(lineStartingWith(run.out, "log Into ShareText"), "") << run.out;
    EXPECT_EQ(lineStartingWith(run.out, "log error"), "") << run.out;
    EXPECT_NE(lineStartingWith(run.out, "state "), "");
}

TEST_F(HeadlessRunnerTest, ScriptErrorsStopTheRunWithStatusTwo) {
    // The click gives no index, so it asks for button 0, and that is the number the message names.
    Outcome run = play("frames 1\nclick NoSuchHandler\nstate\n");
    EXPECT_EQ(run.status, kRunBadScript);
    EXPECT_NE(run.err.find("script line 2: no shown button number 0 with the click handler \"NoSuchHandler\""),
              std::string::npos)
        << run.err;
    EXPECT_EQ(lineStartingWith(run.out, "state "), "");

    run = play("frames 1\nfly away\n");
    EXPECT_EQ(run.status, kRunBadScript);
    EXPECT_NE(run.err.find("script line 2: unknown command \"fly\""), std::string::npos) << run.err;

    // The command is well formed; it fails because of the scene, yet the error has the same status
    // and the same line prefix as an unknown command.
    run = play("lane 1 0\n");
    EXPECT_EQ(run.status, kRunBadScript);
    EXPECT_NE(run.err.find("script line 1: side 1 has no lane 0"), std::string::npos) << run.err;

    // What is not text is shown as such, not written raw to the terminal.
    run = play("click \xff\xfe\x1b[2J\n");
    EXPECT_EQ(run.status, kRunBadScript);
    // The two high bytes and the escape byte come back as \x sequences, while "[2J" is plain text
    // and stays as it is.
    EXPECT_NE(run.err.find("the click handler \"\\xff\\xfe\\x1b[2J\""), std::string::npos) << run.err;
}

// Gives JSON null when no state line was printed, so the parser is not handed an empty string and
// does not throw.
nlohmann::json stateOf(const std::string& out) {
    const std::string line = lineStartingWith(out, "state ");
    return line.empty() ? nlohmann::json() : nlohmann::json::parse(line.substr(6));
}

TEST_F(HeadlessRunnerTest, TheSoundSwitchSurvivesARestartWithTheSameDataFolder) {
    // The first frame opens the home screen with its sound button.
    Outcome run = play("frames 1\nclick SoundBtnClick\nstate\n");
    ASSERT_EQ(run.status, kRunOk) << run.err;
    EXPECT_EQ(stateOf(run.out)["settings"]["sound"], "Off_Button") << run.out;

    // A second runner with no click in its script: the sound can be off here only because the
    // first run stored it in the data folder.
    run = play("frames 1\nstate\n");
    ASSERT_EQ(run.status, kRunOk) << run.err;
    const auto state = stateOf(run.out);
    EXPECT_EQ(state["sound"]["toggle"], 1);
    EXPECT_EQ(state["sound"]["enabled"], false);
    EXPECT_EQ(state["panels"]["home"], true);
}

TEST_F(HeadlessRunnerTest, ACorruptSettingsFileIsKeptAsideAndTheGameStartsFromDefaults) {
    // A number past a double's range is refused by the JSON parser itself.
    for (const char* corrupt : {"{\"sound\": ", "{\"player1WinningCount\": 1e999}", "{\"sound\": -1e400}"}) {
        // Names the input in a failure message, since the three rounds share the same checks.
        SCOPED_TRACE(corrupt);
        // Without this the .bad-1 file of the previous round would still be there and satisfy the
        // last check even if this round kept nothing aside.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        {
            // The inner block closes the stream, and so flushes the text, before the runner opens
            // the file.
            std::ofstream file(dataDir / "settings.json");
            file << corrupt;
        }
        const Outcome run = play("frames 1\nstate\n");
        ASSERT_EQ(run.status, kRunOk) << run.err;
        EXPECT_NE(lineStartingWith(run.out, "log settings: "), "") << run.out;
        const auto state = stateOf(run.out);
        EXPECT_TRUE(state["settings"]["sound"].is_null());
        EXPECT_EQ(state["sound"]["toggle"], 0);
        EXPECT_TRUE(fs::exists(dataDir / "settings.json.bad-1"));
    }
}

// /sys stands for a folder that exists but that no one, root included, can
// write: the game plays on after one warning.
TEST_F(HeadlessRunnerTest, ADataFolderThatCannotBeWrittenIsOneWarningAndTheGamePlaysOn) {
    dataDir = "/sys";
    const Outcome run = play("frames 1\nclick SoundBtnClick\nstate\n");
    ASSERT_EQ(run.status, kRunOk) << run.err;
    EXPECT_NE(lineStartingWith(run.out, "log settings: the data folder /sys cannot be written"), "") << run.out;
    // The switch still works in memory for this run, although it cannot be stored.
    EXPECT_EQ(stateOf(run.out)["settings"]["sound"], "Off_Button");
    std::istringstream lines(run.out);
    int warnings = 0;
    // Counts over the whole output, so a warning repeated when the click changes a setting would
    // be noticed; finding the first one would not show that.
    for (std::string line; std::getline(lines, line);) warnings += line.rfind("log settings: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 1) << run.out;
}

TEST_F(HeadlessRunnerTest, QuitEndsTheRunAtOnce) {
    // The state command after quit must leave no output, and ending early this way still counts as
    // a successful run.
    const Outcome run = play("quit\nstate\n");
    EXPECT_EQ(run.status, kRunOk);
    EXPECT_EQ(lineStartingWith(run.out, "state "), "");
}

TEST_F(HeadlessRunnerTest, ABrokenSceneOrConfigurationFileIsAClearFailure) {
    // For a data folder named "data" this gives "data-broken.json" beside it, outside the folder
    // the runner uses for its settings.
    const fs::path broken = dataDir.parent_path() / (dataDir.filename().string() + "-broken.json");
    {
        std::ofstream file(broken);
        file << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    }
    Outcome run = play("state\n", broken);
    EXPECT_EQ(run.status, kRunFailed);
    EXPECT_NE(run.err.find("unknown component type \"Nope\""), std::string::npos) << run.err;
    fs::remove(broken);

    // Set up by hand because play() always passes the fixture's config.
    RunnerOptions options;
    options.scene = kFixtures / "scene.json";
    options.config = kFixtures / "missing-config.json";
    options.dataDir = dataDir;
    std::istringstream in("state\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(HeadlessRunner(options).run(in, out, err), kRunFailed);
    EXPECT_NE(err.str().find("missing-config.json"), std::string::npos) << err.str();

    const fs::path overflowing = temp / "config.json";
    {
        std::ofstream file(overflowing);
        file << R"({"adUnitIdInterstitial": 1e999})";
    }
    options.config = overflowing;
    // The first run was given the other stream and may have read it to its end, so this one gets a
    // new one.
    std::istringstream again("state\n");
    // Drops the message about the missing file; otherwise the search below would also look through
    // the previous run's text.
    err.str("");
    EXPECT_EQ(HeadlessRunner(options).run(again, out, err), kRunFailed);
    EXPECT_NE(err.str().find("game configuration " + overflowing.string() + ": not valid JSON"), std::string::npos)
        << err.str();
}

}  // namespace
