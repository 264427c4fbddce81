// Application services: quit, open an address, which operating system.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AppServices {
public:
    virtual ~AppServices() = default;
    // Asks the program to end after the current frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Hands an address to the system's handler. Returns false when it could not.
    virtual bool openUrl(std::string_view url) = 0;
    // "Android", "Linux", "Windows", "macOS", ...
    virtual std::string operatingSystem() const = 0;
};

// Headless services: remember what was asked.
class HeadlessAppServices final : public AppServices {
public:
    explicit HeadlessAppServices(std::string operatingSystem = "Linux") : os_(std::move(operatingSystem)) {}
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    bool openUrl(std::string_view url) override {
        openedUrls_.emplace_back(url);
        return true;
    }
    std::string operatingSystem() const override { return os_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

private:
    std::string os_;
    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
};

}  // namespace engine
