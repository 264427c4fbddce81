#include "sdl/support/OffscreenWindow.h"

#include <SDL.h>

#include <cstdlib>

namespace sdl_test {

OffscreenWindow::OffscreenWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The window's frame buffer in plain memory: an accelerated one would
    // load the system's EGL and GL drivers for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    window_ = SDL_CreateWindow("kelvora test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) error_ = std::string("SDL software renderer: ") + SDL_GetError();
}

OffscreenWindow::~OffscreenWindow() {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    // All of SDL, so that what it keeps per thread (its error text) goes too.
    SDL_Quit();
}

}  // namespace sdl_test
