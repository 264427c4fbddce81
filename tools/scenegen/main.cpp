// Writes the game's scene file: kelvora_scenegen [path], by default
// assets/scene.json.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/common/ToolCommandLine.h"
#include "tools/scenegen/GameScene.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvora_scenegen [FILE]\n"
    "Writes the game's whole scene, built from the layout numbers of tools/scenegen/GameScene.cpp, to FILE\n"
    "(default assets/scene.json), replacing it.\n"
    "  -h, --help  this text\n";

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolCommandLine commandLine("kelvora_scenegen", kUsage, {{"", 0, 1}});
    const tools::ToolCall call = commandLine.read(argc, argv);
    // A set status ends the run with that exit code before the output file is opened.
    if (call.status) return *call.status;
    const std::string path = call.words.empty() ? "assets/scene.json" : call.words[0];
    // Opening empties an existing file before the scene is built. Binary mode keeps each newline a
    // single byte on Windows too. A missing directory is not created, so it ends in the error
    // below.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "kelvora_scenegen: cannot write " << path << '\n';
        return 1;
    }
    // ordered_json keeps keys in insertion order, so the builder's order is the file's.
    out << buildGameScene().dump(2) << '\n';
    if (!out) {
        std::cerr << "kelvora_scenegen: writing " << path << " failed\n";
        return 1;
    }
    return 0;
}
