#include "engine/web/WebPluginBridge.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <variant>

#include "engine/services/AppServices.h"
#include "engine/web/MailtoLink.h"
#include "engine/web/WebAppServices.h"

// clang-format off
EM_JS(void, kelvora_html5_attach_plugin, (engine::WebPluginBridge* bridge), {
    Module.html5.plugin.attach(bridge);
});
EM_JS(int, kelvora_html5_online, (), {
    return Module.html5.plugin.online() ? 1 : 0;
});
EM_JS(char*, kelvora_html5_country, (), {
    const country = Module.html5.plugin.country();
    const size = lengthBytesUTF8(country) + 1;
    const copy = _malloc(size);
    stringToUTF8(country, copy, size);
    return copy;
});
EM_JS(int, kelvora_html5_share, (const char* title, const char* text), {
    return Module.html5.plugin.share(UTF8ToString(title), UTF8ToString(text)) ? 1 : 0;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_web_online(engine::WebPluginBridge* bridge, int online) {
    bridge->reportOnline(online != 0);
}

namespace engine {

namespace {

// Handles of the stand-ins: the player class, its activity, the plugin.
constexpr JavaObject kPlayerClassHandle{1};
constexpr JavaObject kActivityHandle{2};
constexpr JavaObject kPluginHandle{3};

std::string text(const JavaArgs& args, std::size_t index, std::string_view method) {
    if (index < args.size()) {
        if (const auto* value = std::get_if<std::string>(&args[index])) return *value;
    }
    throw JavaError(std::string(method) + " wants a text as argument " + std::to_string(index + 1));
}

std::int32_t number(const JavaArgs& args, std::size_t index, std::string_view method) {
    if (index < args.size()) {
        if (const auto* value = std::get_if<std::int32_t>(&args[index])) return *value;
    }
    throw JavaError(std::string(method) + " wants a number as argument " + std::to_string(index + 1));
}

}  // namespace

WebPluginBridge::WebPluginBridge(AppServices& app) : app_(app) {}

WebPluginBridge::~WebPluginBridge() {
    if (reporting_) kelvora_html5_attach_plugin(nullptr);
}

JavaObject WebPluginBridge::openClass(std::string_view className) {
    if (className == kPlayerClass) return kPlayerClassHandle;
    throw JavaError("the web build has no Java class " + std::string(className));
}

JavaObject WebPluginBridge::getStaticObject(JavaObject javaClass, std::string_view field) {
    if (javaClass == kPlayerClassHandle && field == kActivityField) return kActivityHandle;
    throw JavaError("the web build has no static field " + std::string(field));
}

void WebPluginBridge::releaseClass(JavaObject /*javaClass*/) {}

JavaObject WebPluginBridge::newObject(std::string_view /*className*/, const JavaArgs& /*args*/) {
    // Whatever the configured plugin class is called, the page answers for it.
    return kPluginHandle;
}

void WebPluginBridge::checkPlugin(JavaObject target, std::string_view method) const {
    if (target != kPluginHandle) throw JavaError("cannot call " + std::string(method) + " on a null object");
}

void WebPluginBridge::call(JavaObject target, std::string_view method, const JavaArgs& args) {
    checkPlugin(target, method);
    if (method == "init") {
        if (reporting_) throw JavaError("init was already called");
        reporting_ = true;
        kelvora_html5_attach_plugin(this);
        reportOnline(kelvora_html5_online() != 0);
    } else if (method == "showToast") {
        app_.showToast(text(args, 0, method),
                       number(args, 1, method) == kLongToast ? kLongToastSeconds : kShortToastSeconds);
    } else if (method == "minimizeApp") {
        // A page has no window of its own to minimise.
    } else if (method == "quiteApp") {
        app_.quit();
    } else if (method == "shareTex") {
        share(text(args, 0, method), text(args, 1, method));
    } else if (method == "sendEmail") {
        std::string link;
        try {
            link = buildMailtoLink(text(args, 0, method), text(args, 1, method), text(args, 2, method));
        } catch (const MailtoError& e) {
            throw JavaError(e.what());
        }
        if (!app_.openUrl(link)) throw JavaError("no program could open " + link);
    } else {
        throw JavaError("the plugin has no method " + std::string(method));
    }
}

std::string WebPluginBridge::callString(JavaObject target, std::string_view method, const JavaArgs& /*args*/) {
    checkPlugin(target, method);
    if (method != "getCountry") throw JavaError("the plugin has no text method " + std::string(method));
    char* country = kelvora_html5_country();
    std::string result(country);
    free(country);
    return result;
}

bool WebPluginBridge::callBool(JavaObject target, std::string_view method, const JavaArgs& /*args*/) {
    checkPlugin(target, method);
    if (method != "isInternetConnected") throw JavaError("the plugin has no yes-or-no method " + std::string(method));
    return kelvora_html5_online() != 0;
}

void WebPluginBridge::share(const std::string& title, const std::string& message) {
    const std::string shared = title + "\n" + message;
    if (kelvora_html5_share(title.c_str(), shared.c_str()) != 0) return;
    if (app_.setClipboardText(shared)) {
        app_.showToast("Copied to the clipboard, ready to share", kShortToastSeconds);
    } else {
        app_.showToast(WebAppServices::kCopyRefusedToast, WebAppServices::kCopyRefusedSeconds);
    }
}

void WebPluginBridge::reportOnline(bool online) {
    postCallback({"networkStatusCallback", online ? "true" : "false"});
}

}  // namespace engine
