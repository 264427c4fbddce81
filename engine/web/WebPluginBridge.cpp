/*
 * Forwards the plugin bridge's questions to the page's html5 host and brings connectivity changes
 * back through an exported C function. That function is given a raw bridge pointer, the one
 * watchConnectivity() hands to the page, so the destructor withdraws it while the bridge is still
 * reporting.
 */
#include "engine/web/WebPluginBridge.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, kelvora_html5_attach_plugin, (engine::WebPluginBridge* bridge), {
    Module.html5.plugin.attach(bridge);
});
EM_JS(int, kelvora_html5_online, (), {
    return Module.html5.plugin.online() ? 1 : 0;
});
// The copy lives on the module's heap with room for the terminating zero, so "US" takes 3 bytes;
// whoever calls this must free it.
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

WebPluginBridge::~WebPluginBridge() {
    if (reporting()) kelvora_html5_attach_plugin(nullptr);
}

void WebPluginBridge::watchConnectivity() {
    kelvora_html5_attach_plugin(this);
}

bool WebPluginBridge::online() {
    return kelvora_html5_online() != 0;
}

std::string WebPluginBridge::country() {
    char* country = kelvora_html5_country();
    std::string result(country);
    free(country);
    return result;
}

bool WebPluginBridge::openShareSheet(const std::string& title, const std::string& text) {
    return kelvora_html5_share(title.c_str(), text.c_str()) != 0;
}

}  // namespace engine
