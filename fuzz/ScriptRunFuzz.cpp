// Any text as a script, played against the game's own scene for a few
// seconds of frames while it is recorded: every line is played, skipped as
// nothing, or a ScriptError naming the line that ends the run; no hook of
// the game throws and no click finds no handler; and the recording reads
// back line for line and replays to the state the run ended in. What the
// parser alone cannot see shows here: a number that turns into an infinity
// on its way to the game, a screen that a sequence of presses leaves in a
// state the game's code did not expect.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/BotLog.h"
#include "app/GameSession.h"
#include "app/InputRecorder.h"
#include "app/ScriptCommand.h"
#include "app/ScriptPlayer.h"
#include "app/StateSnapshot.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/services/StandInPluginBridge.h"
#include "tests/services/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Two seconds of play, so a `run 86400` costs no more than any line.
constexpr std::int64_t kMaxFrames = 120;

// One scratch folder for the whole run, emptied before each input and removed
// when the fuzzer exits.
const fs::path& scratch() {
    static const TempFolder folder;
    return folder.path();
}

void emptyScratch() {
    for (const auto& entry : fs::directory_iterator(scratch())) fs::remove_all(entry.path());
}

// The game with its own scene and configuration, its settings in a fresh
// folder, as the headless runner opens it; what the world reads of the
// input is recorded when a recording is given.
struct Game {
    Game(const fs::path& dataDir, const fs::path& recording = {}) {
        if (!recording.empty() &&
            !(recorder = InputRecorder::open(recording, input, RunnerOptions{}.seed, std::cerr))) {
            std::abort();
        }
        RunnerOptions options;
        options.scene = fs::path(KELVORA_ASSET_DIR) / "scene.json";
        options.dataDir = dataDir;
        engine::Input& worldInput = recorder ? static_cast<engine::Input&>(*recorder) : input;
        session = GameSession::open(
            options, {.log = &log, .input = &worldInput, .audio = &audio, .app = &app, .java = &plugin}, std::cerr);
        if (!session) std::abort();
    }
    engine::World& world() { return session->world(); }
    bool step(double seconds) {
        world().step(seconds);
        if (recorder) recorder->endFrame(seconds, world().screen());
        return !app.quitRequested();
    }

    BotLog log{std::cerr};
    engine::ScriptedInput input;
    std::unique_ptr<InputRecorder> recorder;
    engine::RecordingAudioOutput audio;
    engine::HeadlessAppServices app;
    engine::StandInPluginBridge plugin{app};
    std::unique_ptr<GameSession> session;
};

bool isOnline(const ScriptCommand& command) {
    return command.kind == ScriptCommand::Kind::Online || command.kind == ScriptCommand::Kind::TapAt;
}

// Plays the text line by line as ScriptPlayer::play does, for kMaxFrames at
// most and with no real time: a `sleep` is skipped. False when it replayed
// an online match, which a recording of the input does not hold.
bool play(Game& game, std::string_view text) {
    std::int64_t frames = 0;
    ScriptPlayer player(game.world(), game.input, ScriptCommand::kDefaultFps,
                        [&](double seconds) { return game.step(seconds) && ++frames < kMaxFrames; });
    std::ostringstream out;
    std::ostringstream err;
    bool offline = true;
    for (int line = 1; !text.empty() && frames < kMaxFrames; ++line) {
        const std::size_t end = text.find('\n');
        const std::string_view current = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::optional<ScriptCommand> command;
        try {
            command = ScriptCommand::parse(current, line);
        } catch (const ScriptError&) {
            return offline;
        }
        if (!command || command->kind == ScriptCommand::Kind::Sleep) continue;
        offline = offline && !isOnline(*command);
        std::istringstream in{std::string(current)};
        if (player.play(in, out, err, line) != kRunOk || command->kind == ScriptCommand::Kind::Quit) break;
    }
    return offline;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every line of the recording reads back.
void checkReadsBack(const std::string& recording) {
    std::istringstream lines(recording);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        try {
            (void)ScriptCommand::parse(line, ++number);
        } catch (const ScriptError& e) {
            std::cerr << "the recording does not read back: " << e.what() << "\n" << recording;
            std::abort();
        }
    }
}

void checkReplays(const std::string& recording, const nlohmann::json& state) {
    Game replay(scratch() / "replayed");
    std::istringstream script(recording);
    std::ostringstream out;
    ScriptPlayer player(replay.world(), replay.input, ScriptCommand::kDefaultFps,
                        [&replay](double seconds) { return replay.step(seconds); });
    if (player.play(script, out, std::cerr) != kRunOk) std::abort();
    const nlohmann::json replayed = snapshotState(replay.world());
    if (replayed != state) {
        std::cerr << "the replay ends elsewhere:\n" << state.dump() << "\n" << replayed.dump() << "\n" << recording;
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    emptyScratch();
    const fs::path file = scratch() / "recording.txt";
    nlohmann::json state;
    bool offline = false;
    {
        Game game(scratch() / "played", file);
        offline = play(game, std::string_view(reinterpret_cast<const char*>(data), size));
        game.recorder->finish(game.world());
        // A hook's exception, or a click with no handler.
        if (game.log.failures() > 0) std::abort();
        state = snapshotState(game.world());
    }
    const std::string recording = readFile(file);
    checkReadsBack(recording);
    if (offline) checkReplays(recording, state);
    return 0;
}
