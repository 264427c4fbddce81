// Application services in the browser's terms: addresses open in a new tab
// (only http, https and mailto ones), the clipboard through the page, toasts
// drawn by the engine. A page cannot close itself: quit is only recorded,
// and the page's runner takes it back to the home screen. Minimise does
// nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/services/AppServices.h"

namespace engine {

class Log;

class WebAppServices final : public AppServices {
public:
    // Draws a toast: the text and for how many real seconds.
    using ToastFunction = std::function<void(std::string_view text, double seconds)>;

    // The log must outlive the services. The page tells the services made
    // last of a copy the browser refused; destroying them stops that.
    WebAppServices(ToastFunction toast, Log& log);
    ~WebAppServices() override;
    WebAppServices(const WebAppServices&) = delete;
    WebAppServices& operator=(const WebAppServices&) = delete;

    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    // Any other scheme, or a tab the browser blocks, is a log line and false.
    bool openUrl(std::string_view url) override;
    std::string operatingSystem() const override { return "Web"; }
    void minimizeWindow() override {}
    // Hands the text to the browser's clipboard; false where the page has
    // none (an insecure origin). The browser may still refuse it later:
    // then copyRefused() runs.
    bool setClipboardText(std::string_view text) override;
    // A log line and the refused toast, over any toast that claimed the copy.
    void copyRefused();
    void showToast(std::string_view text, double seconds) override;

    // Whether an address may leave the page: http://, https:// or mailto:,
    // in any case of letters.
    static bool allowedAddress(std::string_view url);

private:
    ToastFunction toast_;
    Log& log_;
    bool quitRequested_ = false;
};

}  // namespace engine
