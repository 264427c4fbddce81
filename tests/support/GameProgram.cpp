/*
 * Prepares a data folder and a tap script, runs the game on them and reads its result from the
 * printed lines. The constructor writes the script that start() passes on. roomCode() and
 * finalState() consume the same output in turn, so a room code must be asked for before
 * finalState(), which reads to the end; both append what they read to output.
 */
#include "support/GameProgram.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kLanes = 5;
constexpr int kLinesBeforeRoom = 50;

}  // namespace

std::string GameProgram::tapScript(int first, int step, int every, int taps, const std::string& ending) {
    std::string script;
    for (int i = 0; i < taps; ++i) {
        // The lane wraps around within 0 to 4: first 1 and step 2 give 1, 3, 0, 2, 4.
        script += "lane " + std::to_string((first + i * step) % kLanes) + "\n";
        // The tap's own frame makes up the rest of the interval: every 30 writes "frames 29".
        script += "frames " + std::to_string(every - 1) + "\n";
    }
    return script + ending;
}

nlohmann::json GameProgram::fieldOf(const nlohmann::json& state) {
    nlohmann::json field;
    for (const char* key :
         {"gameOver", "ready", "refilling", "nextKind", "scores", "queues", "lanes", "groups", "sheep"}) {
        // at() throws on a missing key, so an incomplete state cannot pass as an equal one.
        field[key] = state.at(key);
    }
    return field;
}

GameProgram::GameProgram(const std::string& folder, const std::string& script)
    : folder_((fs::path(KELVORA_TEST_OUTPUT_DIR) / folder).string()) {
    // Clears what an earlier run left, so the game starts without old data.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(fs::path(folder_) / "script.txt") << script;
}

bool GameProgram::start(const std::string& relay, const std::vector<std::string>& entry) {
    std::vector<std::string> argv = {
        KELVORA_BINARY, "--headless", "--relay",  relay,
        "--data-dir",   folder_,      "--script", (fs::path(folder_) / "script.txt").string()};
    argv.insert(argv.end(), entry.begin(), entry.end());
    return process.start(argv, true);
}

std::string GameProgram::roomCode() {
    // Stops after 50 lines, or sooner when no line comes within 5 seconds; the code is then empty.
    for (int i = 0; i < kLinesBeforeRoom; ++i) {
        const auto line = process.readLine(5s);
        if (!line) break;
        output += *line + "\n";
        if (line->rfind("room ", 0) == 0) return line->substr(5);
    }
    return {};
}

nlohmann::json GameProgram::finalState() {
    nlohmann::json last;
    for (const std::string& line : process.readAll(600s)) {
        // Later states replace earlier ones. Without any state line the result is a null JSON
        // value.
        if (line.rfind("state ", 0) == 0) last = nlohmann::json::parse(line.substr(6));
        output += line + "\n";
    }
    status = process.waitForExit(10s);
    return last;
}
