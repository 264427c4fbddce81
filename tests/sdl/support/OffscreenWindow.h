// An SDL window with the software renderer on SDL's offscreen video driver:
// pictures without a display, for the renderer's tests and benchmarks.
#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace sdl_test {

class OffscreenWindow {
public:
    // Sets SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy, starts SDL's
    // video and makes the window. ok() is false (with error()) when it could
    // not. One at a time: the destructor quits SDL.
    OffscreenWindow(int width, int height);
    ~OffscreenWindow();
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
};

}  // namespace sdl_test
