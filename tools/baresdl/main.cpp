// The memory baseline for the game: the same window, renderer and audio
// device as kelvora (through the same engine classes), with SDL_image and
// SDL_ttf started too, presenting an empty frame for a while. Run both under
// /usr/bin/time -v with the same video driver to see what the game adds
// (bench/startup_figures.sh does), and the time to its first frame.
//
//   kelvora_baresdl [FRAMES] [WIDTHxHEIGHT]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "engine/sdl/SdlWindow.h"
#include "tools/common/ToolCommandLine.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvora_baresdl [FRAMES] [WIDTHxHEIGHT]\n"
    "Opens the game's window, renderer and audio device with nothing drawn, presents FRAMES empty frames\n"
    "(default 120) in a window of WIDTHxHEIGHT pixels (default 540x960), and prints when the first frame\n"
    "was on screen: the baseline for the game's start-up and memory.\n"
    "  -h, --help  this text\n";
constexpr int kDefaultFrames = 120;

bool readWhole(const std::string& word, int& value) {
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && stop == end && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Timed from here like the game's --timings, for bench/startup_figures.sh.
    const auto started = std::chrono::steady_clock::now();
    const tools::ToolCommandLine commandLine("kelvora_baresdl", kUsage, {{"", 0, 2}});
    const tools::ToolCall call = commandLine.read(argc, argv);
    if (call.status) return *call.status;
    int frames = kDefaultFrames;
    if (!call.words.empty() && !readWhole(call.words[0], frames)) {
        return commandLine.refuse("FRAMES is a whole number above 0, not " + call.words[0]);
    }
    engine::WindowOptions options;
    if (call.words.size() > 1) {
        const std::string& size = call.words[1];
        const std::size_t x = size.find('x');
        if (x == std::string::npos || !readWhole(size.substr(0, x), options.width) ||
            !readWhole(size.substr(x + 1), options.height)) {
            return commandLine.refuse("the size is WIDTHxHEIGHT, not " + size);
        }
    }
    engine::StderrLog log;
    try {
        engine::SdlWindow window(options, log);
        engine::SdlAudioOutput audio("", log);
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
        for (int i = 0; i < frames; ++i) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                if (event.type == SDL_QUIT) i = frames;
            }
            SDL_SetRenderDrawColor(window.renderer(), 40, 120, 60, 255);
            SDL_RenderClear(window.renderer());
            SDL_RenderPresent(window.renderer());
            if (i == 0) {
                const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - started;
                std::printf("kelvora_baresdl: first frame on screen %.1f ms after start\n", first.count());
            }
            if (!window.vsync()) SDL_Delay(16);
        }
        TTF_Quit();
        IMG_Quit();
        std::printf("kelvora_baresdl: %d frames, %s renderer\n", frames, window.rendererName().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvora_baresdl: %s\n", e.what());
        return 1;
    }
    return 0;
}
