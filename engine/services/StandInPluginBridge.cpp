/*
 * Answers Java-style calls by matching method names and passing the work to the application
 * services or to the virtual platform hooks. The game first obtains the plugin handle from
 * newObject, then passes it to the call methods, which check it before looking at the name.
 * Failures reach the caller as JavaError, and connectivity goes back the other way as a posted
 * callback.
 */
#include "engine/services/StandInPluginBridge.h"

#include <variant>

#include "engine/services/AppServices.h"
#include "engine/services/MailtoLink.h"

namespace engine {

namespace {

// Handles of the stand-ins: the player class, its activity, the plugin.
constexpr JavaObject kPlayerClassHandle{1};
constexpr JavaObject kActivityHandle{2};
constexpr JavaObject kPluginHandle{3};

// A missing argument and one of the wrong type fail alike. The message counts from 1, so index 0
// is reported as argument 1.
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

JavaObject StandInPluginBridge::openClass(std::string_view className) {
    if (className == kPlayerClass) return kPlayerClassHandle;
    throw JavaError("no Java class " + std::string(className) + " here: only the plugin's calls are answered");
}

JavaObject StandInPluginBridge::getStaticObject(JavaObject javaClass, std::string_view field) {
    if (javaClass == kPlayerClassHandle && field == kActivityField) return kActivityHandle;
    throw JavaError("no static Java field " + std::string(field) + " here: only the plugin's calls are answered");
}

void StandInPluginBridge::releaseClass(JavaObject /*javaClass*/) {}

JavaObject StandInPluginBridge::newObject(std::string_view /*className*/, const JavaArgs& /*args*/) {
    // Each new object gets the same handle and so shares reporting_: after one init, a second
    // throws even through a newly made object.
    return kPluginHandle;
}

void StandInPluginBridge::checkPlugin(JavaObject target, std::string_view method) const {
    // The class and activity handles are refused here too, not just an empty one.
    if (target != kPluginHandle) throw JavaError("cannot call " + std::string(method) + " on a null object");
}

void StandInPluginBridge::call(JavaObject target, std::string_view method, const JavaArgs& args) {
    checkPlugin(target, method);
    if (method == "init") {
        if (reporting_) throw JavaError("init was already called");
        // Set before the hook runs, so a platform that asks reporting() from within
        // watchConnectivity already gets true. Watching starts before the state is read, so a
        // change in between is not missed.
        reporting_ = true;
        watchConnectivity();
        reportOnline(online());
    } else if (method == "showToast") {
        // Both arguments are read before the toast is shown, so a bad one throws without showing
        // anything. A length other than kLongToast counts as short.
        app_.showToast(text(args, 0, method),
                       number(args, 1, method) == kLongToast ? kLongToastSeconds : kShortToastSeconds);
    } else if (method == "minimizeApp") {
        app_.minimizeWindow();
    } else if (method == "quiteApp") {
        app_.quit();
    } else if (method == "shareTex") {
        share(text(args, 0, method), text(args, 1, method));
    } else if (method == "sendEmail") {
        sendEmail(args);
    } else {
        throw JavaError("the plugin has no method " + std::string(method));
    }
}

std::string StandInPluginBridge::callString(JavaObject target, std::string_view method, const JavaArgs& /*args*/) {
    checkPlugin(target, method);
    if (method != "getCountry") throw JavaError("the plugin has no text method " + std::string(method));
    return country();
}

bool StandInPluginBridge::callBool(JavaObject target, std::string_view method, const JavaArgs& /*args*/) {
    checkPlugin(target, method);
    if (method != "isInternetConnected") throw JavaError("the plugin has no yes-or-no method " + std::string(method));
    return online();
}

void StandInPluginBridge::share(const std::string& title, const std::string& message) {
    // The title is also the first line of the shared text: "Hi" and "Look" give "Hi", a line
    // break, then "Look".
    const std::string shared = title + "\n" + message;
    if (openShareSheet(title, shared)) return;
    // The clipboard is written first, since its result picks the toast.
    app_.showToast(app_.setClipboardText(shared) ? kCopiedToast : kCopyRefusedToast, kShortToastSeconds);
}

void StandInPluginBridge::sendEmail(const JavaArgs& args) {
    constexpr std::string_view kMethod = "sendEmail";
    std::string link;
    try {
        link = buildMailtoLink(text(args, 0, kMethod), text(args, 1, kMethod), text(args, 2, kMethod));
    } catch (const MailtoError& e) {
        // Rethrown as JavaError so that a link that cannot be built fails the same way as other
        // plugin calls.
        throw JavaError(e.what());
    }
    if (!app_.openUrl(link)) throw JavaError("no program could open " + link);
}

void StandInPluginBridge::reportOnline(bool online) {
    // Posts whether or not init has run; a platform that must wait for it can ask reporting()
    // first.
    postCallback({"networkStatusCallback", online ? "true" : "false"});
}

}  // namespace engine
