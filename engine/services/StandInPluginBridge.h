// The plugin bridge of the platforms without Java (the headless runner, its
// scripts and the soak's bot as it is; the web build through WebPluginBridge):
// the calls the game makes to its platform plugin are answered here, by name,
// through the application services:
//   init                 starts reporting connectivity: online() now, as the
//                        plugin's networkStatusCallback ("true" or "false")
//   showToast            a toast (2 s, or 3.5 s for the long length)
//   getCountry           country(): none here
//   isInternetConnected  online(): always here
//   minimizeApp          the services' minimise
//   quiteApp             the services' quit
//   shareTex             the platform's share sheet where there is one (none
//                        here), else the clipboard, with a toast saying which
//   sendEmail            a checked, percent-encoded mailto address opened
// The player class and its activity field answer with a stand-in object, so
// the game's start-up finds what it looks for, and whatever the configured
// plugin class is called, a new object of it is the plugin. Anything else
// throws JavaError naming it, as a missing Java method would.
//
// Main thread only, as every bridge; reportOnline() is safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/JavaBridge.h"

namespace engine {

class AppServices;

class StandInPluginBridge : public JavaBridge {
public:
    // The services must outlive the bridge.
    explicit StandInPluginBridge(AppServices& app) : app_(app) {}
    StandInPluginBridge(const StandInPluginBridge&) = delete;
    StandInPluginBridge& operator=(const StandInPluginBridge&) = delete;

    JavaObject openClass(std::string_view className) final;
    JavaObject getStaticObject(JavaObject javaClass, std::string_view field) final;
    void releaseClass(JavaObject javaClass) final;
    JavaObject newObject(std::string_view className, const JavaArgs& args) final;
    void call(JavaObject target, std::string_view method, const JavaArgs& args) final;
    std::string callString(JavaObject target, std::string_view method, const JavaArgs& args) final;
    bool callBool(JavaObject target, std::string_view method, const JavaArgs& args) final;

    // Tells the game, as the plugin's networkStatusCallback, that the
    // platform went on or off line.
    void reportOnline(bool online);

    static constexpr double kShortToastSeconds = 2.0;
    static constexpr double kLongToastSeconds = 3.5;
    static constexpr std::int32_t kLongToast = 1;
    static constexpr const char* kCopiedToast = "Copied to the clipboard, ready to share";
    static constexpr const char* kCopyRefusedToast = "Could not copy to the clipboard";

protected:
    // Whether init has been called, so connectivity is being reported.
    bool reporting() const { return reporting_; }

private:
    // What a platform answers in its own terms; the defaults are the
    // headless ones. watchConnectivity() is called once, by init, before the
    // state now is reported; from then on the platform calls reportOnline()
    // on each change.
    virtual void watchConnectivity() {}
    virtual bool online() { return true; }
    virtual std::string country() { return {}; }
    // False when there is no share sheet: the clipboard takes the text.
    virtual bool openShareSheet(const std::string& /*title*/, const std::string& /*text*/) { return false; }

    // Throws JavaError unless the target is the plugin object.
    void checkPlugin(JavaObject target, std::string_view method) const;
    void share(const std::string& title, const std::string& message);
    void sendEmail(const JavaArgs& args);

    AppServices& app_;
    bool reporting_ = false;
};

}  // namespace engine
