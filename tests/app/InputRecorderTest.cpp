// Recordings: a match played in the window (under SDL's offscreen driver,
// with synthetic mouse, finger and key events) or headless is written as a
// script that a headless run replays to the same state; a recording is
// complete when the window closes and when the program gets SIGTERM.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Letterbox.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameController.h"
#include "game/services/StackManager.h"
#include "sdl/support/GameSceneDriver.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScene = fs::path(KELVORA_ASSET_DIR) / "scene.json";
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t countLines(const std::string& text, const std::string& prefix) {
    std::size_t count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// The state the recorder wrote as its closing comment.
json recordedState(const std::string& recording) {
    const std::string marker = "# the state when the recording ended:\n# ";
    const auto at = recording.find(marker);
    if (at == std::string::npos) return nullptr;
    const auto begin = at + marker.size();
    return json::parse(recording.substr(begin, recording.find('\n', begin) - begin));
}

// The last state a headless replay of the recording prints.
json replayedState(const fs::path& recording, const fs::path& dataDir, std::uint64_t seed = 1) {
    RunnerOptions options;
    options.scene = kScene;
    options.dataDir = dataDir;
    options.seed = seed;
    std::ifstream in(recording);
    std::ostringstream out;
    std::ostringstream err;
    const int status = HeadlessRunner(options).run(in, out, err);
    EXPECT_EQ(status, kRunOk) << err.str();
    json last = nullptr;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("state ", 0) == 0) last = json::parse(line.substr(6));
    }
    return last;
}

// The ads are the platform's (a house ad in the window, a scripted one
// headless); everything else must match.
json withoutAds(json state) {
    if (state.is_object()) state.erase("ads");
    return state;
}

// Where a person taps in the game's scene: its local button and lanes, in
// canvas units (from a world of the same shape as the window).
struct TapPoints {
    engine::Vec2 local;
    std::vector<engine::Vec2> side1;
    std::vector<engine::Vec2> side2;
};

TapPoints gameTapPoints() {
    TapPoints points;
    {
        sdl_test::GameSceneDriver game;
        game.world.screen().width = kWindowWidth;
        game.world.screen().height = kWindowHeight;
        game.step();
        points.local =
            engine::UiSystem::tapPoint(game.world.ui().shownButtonsWithHandler("LocalBtnClick")[0]->object());
        game.click("LocalBtnClick");
        for (const auto& lane : game.world.service<GameController>()->p1_sheepLines) {
            points.side1.push_back(engine::UiSystem::tapPoint(*lane));
        }
        for (const auto& lane : game.world.service<GameController>()->p2_sheepLines) {
            points.side2.push_back(engine::UiSystem::tapPoint(*lane));
        }
    }
    return points;
}

// Pushes SDL events as a person would make them, each once the recording
// holds so many frames.
class SyntheticPlayer {
public:
    explicit SyntheticPlayer(fs::path recording) : recording_(std::move(recording)) {}

    void at(std::size_t frame, std::function<void()> push) { plan_.push_back({frame, std::move(push)}); }
    void start() {
        thread_ = std::thread([this] {
            for (const Step& step : plan_) {
                while (!stop_ && countLines(readFile(recording_), "step ") < step.frame) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                if (stop_) return;
                step.push();
            }
        });
    }
    // After the window's run: a run that ended early leaves nothing waiting.
    void join() {
        stop_ = true;
        thread_.join();
    }

    static void mouse(engine::Vec2 canvas, bool pressed) {
        const engine::Vec2 pixel = engine::Letterbox(kWindowWidth, kWindowHeight).toWindow(canvas);
        SDL_Event event{};
        event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<int>(pixel.x);
        event.button.y = static_cast<int>(pixel.y);
        SDL_PushEvent(&event);
    }
    static void finger(SDL_FingerID id, engine::Vec2 canvas, bool pressed) {
        const engine::Vec2 pixel = engine::Letterbox(kWindowWidth, kWindowHeight).toWindow(canvas);
        SDL_Event event{};
        event.type = pressed ? SDL_FINGERDOWN : SDL_FINGERUP;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = id;
        event.tfinger.x = pixel.x / kWindowWidth;
        event.tfinger.y = pixel.y / kWindowHeight;
        SDL_PushEvent(&event);
    }
    static void key(SDL_Keycode sym, bool pressed) {
        SDL_Event event{};
        event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = sym;
        SDL_PushEvent(&event);
    }
    static void quit() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

private:
    struct Step {
        std::size_t frame;
        std::function<void()> push;
    };
    fs::path recording_;
    std::vector<Step> plan_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

TEST(InputRecorderTest, AMatchInTheWindowReplaysHeadlessToTheSameState) {
    TempFolder temp;
    const fs::path recording = temp / "match.txt";
    const TapPoints taps = gameTapPoints();
    ASSERT_GE(taps.side1.size(), 3u);
    ASSERT_GE(taps.side2.size(), 2u);

    // Two players at once on one screen: the mouse starts a local match,
    // then two fingers tap a lane each, together; later a finger and the
    // mouse again, and the back key.
    SyntheticPlayer player(recording);
    using P = SyntheticPlayer;
    player.at(5, [&] { P::mouse(taps.local, true); });
    player.at(6, [&] { P::mouse(taps.local, false); });
    player.at(15, [&] {
        P::finger(1, taps.side1[0], true);
        P::finger(2, taps.side2[1], true);
    });
    player.at(17, [&] {
        P::finger(2, taps.side2[1], false);
        P::finger(1, taps.side1[0], false);
    });
    player.at(90, [&] {
        P::finger(3, taps.side1[2], true);
        P::mouse(taps.side2[0], true);
        P::mouse(taps.side2[0], false);
        P::finger(3, taps.side1[2], false);
    });
    player.at(170, [&] {
        P::key(SDLK_ESCAPE, true);
        P::key(SDLK_ESCAPE, false);
    });
    player.at(180, [] { P::quit(); });

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KELVORA_RENDERER", "software", 1);
    DesktopOptions options;
    options.game.scene = kScene;
    options.game.dataDir = temp / "window-data";
    options.game.record = recording;
    options.window.width = kWindowWidth;
    options.window.height = kWindowHeight;
    std::ostringstream out;
    std::ostringstream err;
    player.start();
    const int status = DesktopRunner(options).run(nullptr, out, err);
    player.join();
    ASSERT_EQ(status, kRunOk) << err.str();

    const std::string text = readFile(recording);
    EXPECT_EQ(countLines(text, "screen 540 960"), 1u) << text;
    EXPECT_GE(countLines(text, "press 1 "), 1u) << text;
    EXPECT_GE(countLines(text, "press 2 "), 1u) << text;
    EXPECT_GE(countLines(text, "press 0 "), 2u) << text;
    EXPECT_EQ(countLines(text, "key back"), 1u) << text;
    const json recorded = recordedState(text);
    ASSERT_TRUE(recorded.is_object()) << text;
    EXPECT_EQ(recorded["mode"], "local");
    EXPECT_FALSE(recorded["sheep"].empty());
    EXPECT_EQ(recorded["panels"]["exit"], true);

    EXPECT_EQ(withoutAds(replayedState(recording, temp / "replay-data")), withoutAds(recorded));
}

// SIGTERM ends the window (SDL makes it a close) and a headless run that
// records (between frames, while it waits for a script line, or in a
// script's sleep) with the recording finished.
TEST(InputRecorderTest, ARecordingIsCompleteWhenTheProgramGetsSigterm) {
    struct Case {
        const char* name;
        // Starts kelvora in the background as $pid; a headless one reads its
        // script from the fifo "in", held open on descriptor 3.
        std::string start;
    };
    const std::string program =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KELVORA_RENDERER=software timeout -k 5 60 '" KELVORA_BINARY
        "'";
    const Case cases[] = {
        {"window", program + " --data-dir data --record rec.txt & pid=$!;"},
        {"headless", program + " --headless --script - --data-dir data --record rec.txt <in & pid=$!; exec 3>in; "
                               "printf 'frames 2\\nclick ComputerBtnClick\\nrun 0.5\\nlane 1 1\\n' >&3;"},
        // Well before the sleep would end: the run is bounded to a third of it.
        {"sleep", "printf 'frames 2\\nsleep 60\\nframes 1\\n' >sleepy.txt; " +
                      std::string("SDL_VIDEODRIVER=offscreen timeout -k 5 20 '" KELVORA_BINARY "'") +
                      " --headless --script sleepy.txt --data-dir data --record rec.txt & pid=$!;"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const std::string command = "cd '" + temp.path().string() + "' && mkfifo in && { " + c.start +
                                    " for i in $(seq 400); do grep -q '^step' rec.txt 2>/dev/null && break; "
                                    "sleep 0.05; done; sleep 0.3; kill -TERM $pid; wait $pid; status=$?; exec 3>&-; "
                                    "exit $status; } >out 2>err";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), kRunOk) << c.name << "\n" << readFile(temp / "err");
        const std::string text = readFile(temp / "rec.txt");
        ASSERT_GE(text.size(), 6u) << c.name;
        EXPECT_EQ(text.substr(text.size() - 6), "state\n") << c.name << "\n" << text;
        const json recorded = recordedState(text);
        ASSERT_TRUE(recorded.is_object()) << c.name << "\n" << text;
        EXPECT_EQ(withoutAds(replayedState(temp / "rec.txt", temp / "replay-data")), withoutAds(recorded)) << c.name;
    }
}

}  // namespace
