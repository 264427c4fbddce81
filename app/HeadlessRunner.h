// Plays a script against the game scene with no window and no audio device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

struct RunnerOptions {
    std::filesystem::path scene;
    // The game's configuration file; the scene's folder's config.json when empty.
    std::filesystem::path config;
    std::filesystem::path dataDir;  // empty: the per-user data folder
    std::uint64_t seed = 1;
    int fps = 60;
};

// Exit statuses of a run.
inline constexpr int kRunOk = 0;
inline constexpr int kRunFailed = 1;     // the scene, the configuration or the data folder
inline constexpr int kRunBadScript = 2;  // a script line that is not a command, or names nothing

class HeadlessRunner {
public:
    explicit HeadlessRunner(RunnerOptions options) : options_(std::move(options)) {}

    // Reads the script line by line as it goes (so a script can come from a
    // pipe) and writes log and state lines to `out`, errors to `err`.
    int run(std::istream& script, std::ostream& out, std::ostream& err);

private:
    RunnerOptions options_;
};
