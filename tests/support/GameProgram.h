// The game program (KELVORA_BINARY) a relay test starts headless with a
// script of taps, in its own data folder under the test output, and what it
// printed: its room code and its last state. Killed with SIGKILL when the
// object goes unless it ended first.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

class GameProgram {
public:
    // A script's end: the rest of the match, a second of the win screen, the state.
    static constexpr const char* kToTheEnd = "run over\nrun 1\nstate\n";

    // Taps on the player's own lanes every `every` frames, `taps` times, then `ending`.
    static std::string tapScript(int first, int step, int every, int taps, const std::string& ending);
    // The match as the rules decide it: what both devices must agree on.
    static nlohmann::json fieldOf(const nlohmann::json& state);

    // `folder` under the test output, emptied.
    GameProgram(const std::string& folder, const std::string& script);
    // `relay` may be a comma list; `entry` is --create, --join CODE or --quick.
    bool start(const std::string& relay, const std::vector<std::string>& entry);
    // The room's code, from the creator's first line about it.
    std::string roomCode();
    // The last state line once the program ended.
    nlohmann::json finalState();

    ChildProcess process;
    std::string output;
    int status = -1;

private:
    std::string folder_;
};
