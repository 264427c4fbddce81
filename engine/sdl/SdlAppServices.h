// Application services of the desktop program: quitting, addresses, the
// operating system's name, and the window's minimise and clipboard.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/services/AppServices.h"

struct SDL_Window;

namespace engine {

class Log;

class SdlAppServices final : public AppServices {
public:
    // Draws a toast: the text and for how many real seconds.
    using ToastFunction = std::function<void(std::string_view text, double seconds)>;

    // The window and the log must outlive the services.
    SdlAppServices(SDL_Window* window, ToastFunction toast, Log& log)
        : window_(window), toast_(std::move(toast)), log_(log) {}

    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    // A refusal is logged with SDL's reason.
    bool openUrl(std::string_view url) override;
    std::string operatingSystem() const override;
    void minimizeWindow() override;
    bool setClipboardText(std::string_view text) override;
    void showToast(std::string_view text, double seconds) override;

private:
    SDL_Window* window_;
    ToastFunction toast_;
    Log& log_;
    bool quitRequested_ = false;
};

}  // namespace engine
