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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/core/Log.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "engine/sdl/SdlWindow.h"

int main(int argc, char** argv) {
    // Timed from here like the game's --timings, for bench/startup_figures.sh.
    const auto started = std::chrono::steady_clock::now();
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    engine::WindowOptions options;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &options.width, &options.height) != 2) {
        std::fprintf(stderr, "kelvora_baresdl: the size is WIDTHxHEIGHT, not %s\n", argv[2]);
        return 2;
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
