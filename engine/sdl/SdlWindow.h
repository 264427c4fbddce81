// The game's window: SDL's video and events, a resizable portrait window and
// a renderer (accelerated with vsync when there is one, else software).
#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Log;

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string title = "Kelvora";
};

struct PixelSize {
    int width = 1;
    int height = 1;
};

class SdlWindow {
public:
    // Throws EngineError saying what could not be opened and SDL's reason.
    // KELVORA_RENDERER=software in the environment skips the accelerated
    // renderer. The log must outlive the window.
    SdlWindow(const WindowOptions& options, Log& log);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The renderer waits for the display's refresh in present().
    bool vsync() const { return vsync_; }
    std::string rendererName() const;
    // SDL's video driver: "x11", "wayland", "offscreen", ...
    static std::string videoDriver();
    // Shows what was drawn since the last present.
    void present();
    // Minimised: nothing drawn would be seen.
    bool minimised() const;
    // SDL's message for the last thing that failed.
    static std::string lastError();

    // The drawable size in pixels, read afresh. A minimised window has
    // none; then the last positive size is kept.
    PixelSize pixelSize();

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    PixelSize size_;
};

}  // namespace engine
