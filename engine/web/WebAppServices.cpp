/*
 * Passes requests to open an address or set the clipboard to the page's script, and logs those
 * that fail. The page holds a plain pointer to the object, set in the constructor and cleared in
 * the destructor, and uses it to report a copy refused later. That report comes back through the
 * exported C function.
 */
#include "engine/web/WebAppServices.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/StandInPluginBridge.h"

// clang-format off
EM_JS(int, kelvora_html5_open, (const char* url), {
    return Module.html5.app.open(UTF8ToString(url)) ? 1 : 0;
});
EM_JS(int, kelvora_html5_clipboard, (const char* text), {
    return Module.html5.app.copy(UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, kelvora_html5_attach_app, (engine::WebAppServices* app), {
    Module.html5.app.attach(app);
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_web_copy_refused(engine::WebAppServices* app) {
    app->copyRefused();
}

namespace engine {

WebAppServices::WebAppServices(ToastFunction toast, Log& log) : toast_(std::move(toast)), log_(log) {
    kelvora_html5_attach_app(this);
}

WebAppServices::~WebAppServices() {
    // Without this the page would keep a pointer to a destroyed object and could call copyRefused
    // on it.
    kelvora_html5_attach_app(nullptr);
}

void WebAppServices::copyRefused() {
    log_.write("cannot set the clipboard: the browser refused it");
    // The same toast as a copy refused at once (the plugin's share).
    showToast(StandInPluginBridge::kCopyRefusedToast, StandInPluginBridge::kShortToastSeconds);
}

bool WebAppServices::allowedAddress(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (url.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}

bool WebAppServices::openUrl(std::string_view url) {
    // A string view need not end in a zero, which the script needs to find the end.
    const std::string address(url);
    if (!allowedAddress(url)) {
        log_.write("cannot open " + address + ": only http, https and mailto addresses leave the page");
        return false;
    }
    if (kelvora_html5_open(address.c_str()) != 0) return true;
    log_.write("cannot open " + address + ": the browser blocked the new tab");
    return false;
}

bool WebAppServices::setClipboardText(std::string_view text) {
    if (kelvora_html5_clipboard(std::string(text).c_str()) != 0) return true;
    log_.write("cannot set the clipboard: the page has no clipboard here");
    return false;
}

void WebAppServices::showToast(std::string_view text, double seconds) {
    // Calling an empty std::function would throw, so without a toast function the toast is
    // dropped.
    if (toast_) toast_(text, seconds);
}

}  // namespace engine
