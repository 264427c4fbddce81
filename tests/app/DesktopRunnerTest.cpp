// The kelvora program in its window, end to end, under SDL's offscreen video
// driver and dummy audio driver: scripts, screenshots and the failures a
// player can meet.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunnerOptions.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Width and height from a PNG's header; 0 x 0 for anything else.
std::pair<int, int> pngSize(const fs::path& file) {
    const std::string bytes = readFile(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto big = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {big(16), big(20)};
}

// No sound card, and the software renderer: the GL driver is not loaded, so
// the sanitizers see only our leaks.
constexpr const char* kQuietEnvironment = "SDL_AUDIODRIVER=dummy KELVORA_RENDERER=software";

class DesktopRunnerTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return folder / name;
    }

    Outcome kelvora(const std::string& arguments, const std::string& videoDriver = "offscreen") {
        const std::string command = "SDL_VIDEODRIVER=" + videoDriver + " " + kQuietEnvironment +
                                    " '" KELVORA_BINARY "' " + "--data-dir '" + (folder / "data").string() + "' " +
                                    arguments + " >'" + (folder / "out").string() + "' 2>'" +
                                    (folder / "err").string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(folder / "out"), readFile(folder / "err")};
    }

    TempFolder temp;
    fs::path folder = temp.path();
};

TEST_F(DesktopRunnerTest, AScriptPlaysInTheWindowAndTheScreenshotIsTheWindow) {
    const auto script = write("match.txt", "frames 1\nclick ComputerBtnClick\nlane 1 2\nrun 1\nstate\n");
    const Outcome run = kelvora("--size 270x480 --script '" + script.string() + "' --screenshot '" +
                                (folder / "match.png").string() + "'");
    ASSERT_EQ(run.status, kRunOk) << run.err;
    EXPECT_NE(run.out.find("state {"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"mode\":\"computer\""), std::string::npos) << run.out;
    EXPECT_EQ(pngSize(folder / "match.png"), std::make_pair(270, 480));
}

// In a window of another shape than the canvas the game lays itself out for
// the letterboxed canvas area, as on the web page: given the whole window, a
// tall phone's would shrink the field's background inside its bars.
TEST_F(DesktopRunnerTest, TheGameIsGivenTheLetterboxedCanvasAreaAsItsScreen) {
    const auto script = write("home.txt", "frames 2\n");
    const Outcome run = kelvora("--size 390x844 --script '" + script.string() + "' --record '" +
                                (folder / "played.txt").string() + "'");
    ASSERT_EQ(run.status, kRunOk) << run.err;
    const std::string recording = readFile(folder / "played.txt");
    EXPECT_NE(recording.find("screen 390 693\n"), std::string::npos) << recording;
}

// A tall phone shows more than the canvas and its buttons keep to its
// edges, but the field is the canvas's: a seeded match tapped by the same
// script plays to the same end in a 390 x 844 window as on the headless
// runner's 1080 x 1920 canvas, state for state.
TEST_F(DesktopRunnerTest, ASeededMatchPlaysTheSameOnATallPhoneAsOnTheCanvas) {
    const fs::path script = fs::path(KELVORA_TEST_DATA_DIR) / "app" / "fixtures" / "easy" / "match.script";
    const Outcome phone = kelvora("--seed 7 --size 390x844 --script '" + script.string() + "'");
    ASSERT_EQ(phone.status, kRunOk) << phone.err;
    // A fresh data folder: the stored wins and losses are in the state.
    fs::remove_all(folder / "data");
    const Outcome canvas = kelvora("--headless --seed 7 --script '" + script.string() + "'");
    ASSERT_EQ(canvas.status, kRunOk) << canvas.err;
    auto states = [](const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("state ", 0) == 0) lines.push_back(line);
        }
        return lines;
    };
    const std::vector<std::string> played = states(phone.out);
    ASSERT_EQ(played.size(), 4u) << phone.out;
    EXPECT_EQ(played, states(canvas.out));
    EXPECT_NE(played.back().find("\"gameOver\":true"), std::string::npos) << "the match plays to the win screen";
}

TEST_F(DesktopRunnerTest, WithoutAScriptTheScreenshotFollowsTheFirstFrame) {
    const Outcome run = kelvora("--screenshot '" + (folder / "home.png").string() + "' --timings");
    ASSERT_EQ(run.status, kRunOk) << run.err;
    EXPECT_EQ(pngSize(folder / "home.png"), std::make_pair(540, 960));
    EXPECT_NE(run.out.find("timings: first frame on screen"), std::string::npos) << run.out;
}

TEST_F(DesktopRunnerTest, ClosingTheWindowEndsTheGameAtOnceAndCleanly) {
    // SDL turns the terminate signal into the same quit event as the
    // window's close button. The signal waits for the first frame, so it
    // reaches SDL's handler rather than ending the process outright.
    const std::string out = (folder / "out").string();
    // timeout passes the signal on, and ends a game that did not stop (a
    // failure, not a hang).
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen ") + kQuietEnvironment +
                                " timeout -k 5 20 '" KELVORA_BINARY "' --timings --data-dir '" +
                                (folder / "data").string() + "' >'" + out + "' 2>&1 & pid=$!; " +
                                "for i in $(seq 200); do grep -q 'first frame' '" + out +
                                "' && break; sleep 0.05; done; kill -TERM $pid; wait $pid";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kRunOk) << readFile(folder / "out");
    // The loop ended by itself: its closing summary is there.
    EXPECT_NE(readFile(folder / "out").find(" frames, CPU per frame"), std::string::npos) << readFile(folder / "out");
}

// The window's own platform services: the share button reaches the game's
// Java plugin, which shows its toast; the house ad loads in the background
// and the home button shows it; with the network setting "off" the load
// fails and the game asks again.
TEST_F(DesktopRunnerTest, ShareAndTheHouseAdUseTheDesktopServices) {
    const auto script =
        write("ads.txt",
              "run 1\nsleep 2\nrun 0.1\nclick ShareUs\nclick ComputerBtnClick\nrun 1\nclick PauseAndPlayBtnClick\n"
              "click HomeBtnClick\nrun 1\n");
    const Outcome online = kelvora("--script '" + script.string() + "'");
    ASSERT_EQ(online.status, kRunOk) << online.err;
    EXPECT_NE(online.out.find("log Into ShareText"), std::string::npos) << online.out;
#ifdef KELVORA_HAVE_JAVA
    EXPECT_EQ(online.out.find("no Java bridge"), std::string::npos) << online.out;
    EXPECT_NE(online.out.find("log NET STATUS => Internet"), std::string::npos) << online.out;
#endif
    EXPECT_NE(online.out.find("log OnAdLoaded event received."), std::string::npos) << online.out;
    EXPECT_NE(online.out.find("log ShowInterstitial"), std::string::npos) << online.out;
    EXPECT_NE(online.out.find("log AdOpening"), std::string::npos) << online.out;

    fs::create_directories(folder / "data");
    std::ofstream(folder / "data" / "settings.json") << R"({"network": "off"})";
    const Outcome offline = kelvora("--script '" + script.string() + "'");
    ASSERT_EQ(offline.status, kRunOk) << offline.err;
    EXPECT_NE(offline.out.find("log Interstitial Failed to load: "), std::string::npos) << offline.out;
    EXPECT_EQ(offline.out.find("log AdOpening"), std::string::npos) << offline.out;
    const auto firstRequest = offline.out.find("log RequestInterstitial");
    ASSERT_NE(firstRequest, std::string::npos) << offline.out;
    EXPECT_NE(offline.out.find("log RequestInterstitial", firstRequest + 1), std::string::npos) << offline.out;
}

TEST_F(DesktopRunnerTest, FailuresAreClearMessagesWithTheirOwnStatus) {
    const auto broken = write("broken.json", "{\"objects\": [");
    fs::copy_file(fs::path(KELVORA_ASSET_DIR) / "config.json", folder / "config.json");
    const auto badLine = write("bad.txt", "frames 1\njump\n");
    const auto endless = write("endless.txt", "frames 1\nrun 1e300\n");
    struct Case {
        std::string arguments;
        std::string videoDriver;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"--script '" + badLine.string() + "'", "no-such-display", kRunNoDisplay, "--headless"},
        {"--scene '" + broken.string() + "'", "offscreen", kRunFailed, broken.string()},
        {"--script '" + badLine.string() + "'", "offscreen", kRunBadScript, "script line 2"},
        {"--size 540by960", "offscreen", kRunBadCommandLine, "WIDTHxHEIGHT"},
        // A folder opens as a stream that reads nothing: it must not pass for
        // an empty script.
        {"--script '" + folder.string() + "'", "offscreen", kRunBadScript, folder.string() + " is a folder"},
        {"--headless --script '" + folder.string() + "'", "offscreen", kRunBadScript, folder.string() + " is a folder"},
        {"--headless --script '" + endless.string() + "'", "offscreen", kRunBadScript, "script line 2"},
        {"--seed -1", "offscreen", kRunBadCommandLine, "--seed"},
        {"--seed 18446744073709551616", "offscreen", kRunBadCommandLine, "--seed"},
        // Unknown, without its value, out of range: one status for every bad flag.
        {"--no-such-flag", "offscreen", kRunBadCommandLine, "--no-such-flag"},
        {"--fps", "offscreen", kRunBadCommandLine, "--fps"},
        {"--fps 0", "offscreen", kRunBadCommandLine, "--fps"},
        {"--headless --matches 0", "offscreen", kRunBadCommandLine, "--matches"},
        {"--headless --matches 1 --mode online", "offscreen", kRunBadCommandLine, "--mode"},
        {"--headless --matches 1 --versus hard", "offscreen", kRunBadCommandLine, "--versus wants A:B"},
        {"--headless --matches 1 --versus hard:expert", "offscreen", kRunBadCommandLine, "\"hard:expert\""},
        {"--headless --matches 1 --versus :easy", "offscreen", kRunBadCommandLine, "--versus wants A:B"},
        {"--headless --matches 1 --versus normal:easy --mode local", "offscreen", kRunBadCommandLine, "--mode"},
        {"--headless --versus normal:easy", "offscreen", kRunBadCommandLine, "--versus"},
    };
    for (const Case& c : cases) {
        const Outcome run = kelvora(c.arguments, c.videoDriver);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
    }
}

}  // namespace
