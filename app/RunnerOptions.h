// What both runners (headless and windowed) need to start the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// How the headless runner plays online (app/HeadlessOnline.h).
struct OnlineOptions {
    enum class Entry { none, create, join, quick };
    Entry entry = Entry::none;
    std::string code;  // join
    // The relay's address; empty: the configuration's.
    std::string relay;
};

struct RunnerOptions {
    std::filesystem::path scene;
    // The game's configuration file; the scene's folder's config.json when empty.
    std::filesystem::path config;
    std::filesystem::path dataDir;  // empty: the per-user data folder
    // Where to record what the player did (app/InputRecorder.h); empty: no recording.
    std::filesystem::path record;
    std::uint64_t seed = 1;
    int fps = 60;
    OnlineOptions online;
};

// Exit statuses of a run.
inline constexpr int kRunOk = 0;
inline constexpr int kRunFailed = 1;     // the scene, the configuration, the data folder, the art or the font
inline constexpr int kRunBadScript = 2;  // a script line that is not a command, or names nothing
// A flag that is unknown, lacks its value or has a bad one: the same status.
inline constexpr int kRunBadCommandLine = kRunBadScript;
inline constexpr int kRunNoDisplay = 3;  // no window could be opened
inline constexpr int kRunOffline = 4;    // the online match could not start (no relay, no room, no one came)
