// Application services: quit, open an address, which operating system, and
// the window's own services the platform plugin uses (minimise, clipboard,
// a short message over the game).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/OpenableAddress.h"

namespace engine {

class AppServices {
public:
    virtual ~AppServices() = default;
    // Asks the program to end after the current frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Hands an address to the system's handler. Returns false when it could
    // not, or when OpenableAddress refuses it (then nothing is opened).
    virtual bool openUrl(std::string_view url) = 0;
    // "Android", "Linux", "Windows", "macOS", ...
    virtual std::string operatingSystem() const = 0;
    virtual void minimizeWindow() = 0;
    // Returns false when the system refused the text.
    virtual bool setClipboardText(std::string_view text) = 0;
    // A short message drawn over the game for this many real seconds.
    virtual void showToast(std::string_view text, double seconds) = 0;
};

// Headless services: remember what was asked.
class HeadlessAppServices final : public AppServices {
public:
    explicit HeadlessAppServices(std::string operatingSystem = "Linux") : os_(std::move(operatingSystem)) {}
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    // Records the addresses a real opener would open.
    bool openUrl(std::string_view url) override {
        if (!OpenableAddress::allowed(url)) return false;
        openedUrls_.emplace_back(url);
        return true;
    }
    std::string operatingSystem() const override { return os_; }
    void minimizeWindow() override { ++minimized_; }
    bool setClipboardText(std::string_view text) override {
        clipboard_ = text;
        return true;
    }
    void showToast(std::string_view text, double seconds) override { toasts_.push_back({std::string(text), seconds}); }

    struct Toast {
        std::string text;
        double seconds;
    };
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    int minimizeCount() const { return minimized_; }
    const std::string& clipboardText() const { return clipboard_; }
    const std::vector<Toast>& toasts() const { return toasts_; }

private:
    std::string os_;
    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
    int minimized_ = 0;
    std::string clipboard_;
    std::vector<Toast> toasts_;
};

}  // namespace engine
