#include "engine/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/Check.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

bool softwareForced() {
    const char* choice = std::getenv("KELVORA_RENDERER");
    return choice != nullptr && std::string_view(choice) == "software";
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options, Log& log) {
    // The Android back key arrives as SDLK_AC_BACK instead of ending the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw EngineError(std::string("cannot start SDL's video: ") + SDL_GetError());
    }
    // With no display SDL falls back to drawing into memory, and the game
    // would play where nobody can see it; that driver is only for whoever
    // asks for it by name.
    const std::string driver = videoDriver();
    if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw EngineError("no display found (SDL could only draw off screen)");
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (window_ == nullptr) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw EngineError("cannot open a " + std::to_string(options.width) + " x " + std::to_string(options.height) +
                          " window: " + reason);
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);

    // Off screen nobody watches the frames, and OpenGL there (EGL without a
    // display) was seen to keep a few hundred kilobytes of every frame until
    // the program ends; the software renderer draws the same picture.
    if (!softwareForced() && driver != "offscreen") {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ == nullptr) {
            log.write(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        }
    }
    if (renderer_ == nullptr) {
        // Otherwise SDL backs the software renderer's window surface with an
        // OpenGL texture where it can, loading the whole GL driver (tens of
        // megabytes) to show pictures drawn without it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw EngineError("cannot draw in the window: " + reason);
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    pixelSize();
}

SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

std::string SdlWindow::videoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "none";
}

void SdlWindow::present() {
    SDL_RenderPresent(renderer_);
}

bool SdlWindow::minimised() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

std::string SdlWindow::lastError() {
    return SDL_GetError();
}

PixelSize SdlWindow::pixelSize() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 && width > 0 && height > 0) size_ = {width, height};
    return size_;
}

}  // namespace engine
