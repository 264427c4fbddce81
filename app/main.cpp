// Entry point: reads the command line, picks the backend and runs the game.
#include <cstdio>

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Kelvora: send your sheep, push the flock, reach the far end."};
    app.set_version_flag("--version", std::string("kelvora ") + KELVORA_VERSION);
    bool headless = false;
    app.add_flag("--headless", headless, "Run without a window or audio device");
    CLI11_PARSE(app, argc, argv);
    std::printf("kelvora %s\n", KELVORA_VERSION);
    return 0;
}
