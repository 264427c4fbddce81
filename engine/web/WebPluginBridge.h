// The plugin bridge of the web build: there is no Java in a browser, so the
// calls the game makes to its platform plugin are answered here, by name, in
// the page's terms:
//   init                 starts reporting connectivity: the browser's online
//                        state now, and each change, as the plugin's
//                        networkStatusCallback ("true" or "false")
//   showToast            a toast drawn by the engine (2 s, or 3.5 s for the
//                        long length)
//   getCountry           the region of the browser's first language ("US"
//                        for en-US), empty when it names none
//   isInternetConnected  the browser's online state
//   minimizeApp          nothing: a page has no window to minimise
//   quiteApp             the application services' quit
//   shareTex             the browser's share sheet where there is one, else
//                        the clipboard, with a toast saying which
//   sendEmail            a checked, percent-encoded mailto address opened
// The player class and its activity field answer with a stand-in object, so
// the game's start-up finds what it looks for. Anything else throws
// JavaError naming it, as a missing Java method would.
#pragma once

#include <string>
#include <string_view>

#include "engine/services/JavaBridge.h"

namespace engine {

class AppServices;

class WebPluginBridge final : public JavaBridge {
public:
    // The services must outlive the bridge. One bridge at a time receives
    // the page's connectivity changes.
    explicit WebPluginBridge(AppServices& app);
    ~WebPluginBridge() override;
    WebPluginBridge(const WebPluginBridge&) = delete;
    WebPluginBridge& operator=(const WebPluginBridge&) = delete;

    JavaObject openClass(std::string_view className) override;
    JavaObject getStaticObject(JavaObject javaClass, std::string_view field) override;
    void releaseClass(JavaObject javaClass) override;
    JavaObject newObject(std::string_view className, const JavaArgs& args) override;
    void call(JavaObject target, std::string_view method, const JavaArgs& args) override;
    std::string callString(JavaObject target, std::string_view method, const JavaArgs& args) override;
    bool callBool(JavaObject target, std::string_view method, const JavaArgs& args) override;

    // Called by the page when the browser goes on or off line.
    void reportOnline(bool online);

    static constexpr double kShortToastSeconds = 2.0;
    static constexpr double kLongToastSeconds = 3.5;
    static constexpr std::int32_t kLongToast = 1;

private:
    // Throws JavaError unless the target is the plugin object.
    void checkPlugin(JavaObject target, std::string_view method) const;
    void share(const std::string& title, const std::string& message);

    AppServices& app_;
    bool reporting_ = false;
};

}  // namespace engine
