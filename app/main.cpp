// Entry point: reads the command line, picks the backend and runs the game.
#include <cstdio>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/HeadlessRunner.h"

int main(int argc, char** argv) {
    CLI::App cli{"Kelvora: send your sheep, push the flock, reach the far end."};
    cli.set_version_flag("--version", std::string("kelvora ") + KELVORA_VERSION);
    bool headless = false;
    std::string script;
    RunnerOptions options;
    options.scene = std::filesystem::path(KELVORA_ASSET_DIR) / "scene.json";
    std::string scene;
    std::string dataDir;
    cli.add_flag("--headless", headless, "Run without a window or audio device");
    cli.add_option("--script", script, "The script to play headless (- for standard input)");
    cli.add_option("--seed", options.seed, "Seed of the match's random draws")->capture_default_str();
    cli.add_option("--fps", options.fps, "Frames per second of game time")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    cli.add_option("--data-dir", dataDir, "Folder of the stored settings (default: the per-user data folder)");
    cli.add_option("--scene", scene, "Scene file to play (default: the game's own)");
    CLI11_PARSE(cli, argc, argv);
    if (!scene.empty()) options.scene = scene;
    options.dataDir = dataDir;

    if (!headless) {
        std::printf("kelvora %s\nThe window comes with the desktop backend; for now run --headless --script FILE.\n",
                    KELVORA_VERSION);
        return 0;
    }
    if (script.empty()) {
        std::cerr << "kelvora: --headless needs --script FILE (or --script - for standard input)\n";
        return 2;
    }
    HeadlessRunner runner(options);
    if (script == "-") return runner.run(std::cin, std::cout, std::cerr);
    std::ifstream file(script);
    if (!file) {
        std::cerr << "kelvora: cannot open the script " << script << '\n';
        return 2;
    }
    return runner.run(file, std::cout, std::cerr);
}
