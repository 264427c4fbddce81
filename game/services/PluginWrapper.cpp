/*
 * Forwards the game's requests to one Java plugin object and turns the plugin's connectivity
 * reports into an event. onCreate makes this the world's bridge and onStart builds the plugin,
 * which the operations need before they can be called. onUpdate drains the Java callbacks and
 * passes network reports to networkStatusCallback, which raises InternetStatusEvent. That event
 * never alters a published subscriber list: it swaps in a changed copy, so a raise in progress
 * keeps the list it read.
 */
#include "game/services/PluginWrapper.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"
#include "game/services/GameConfig.h"

// ----- InternetStatusEvent -----------------------------------------------------------

InternetStatusEvent::Subscription InternetStatusEvent::subscribe(OnInternetStatusChanged callback) {
    // Taken once, outside the loop, so a retry keeps the same id. Numbering starts at 1, and
    // concurrent callers get different ids.
    const Subscription id = nextId_.fetch_add(1);
    std::shared_ptr<const List> current = std::atomic_load(&subscribers_);
    std::shared_ptr<const List> next;
    // A failed exchange loads the present list into `current`, so the retry builds on it. If two
    // threads both start from [1] and one publishes [1, 2], the other fails, copies [1, 2] and
    // publishes [1, 2, 3].
    do {
        auto list = std::make_shared<List>(*current);
        // The callback is copied, not moved, because a further round may need it again.
        list->push_back({id, callback});
        next = std::move(list);
    } while (!std::atomic_compare_exchange_weak(&subscribers_, &current, next));
    return id;
}

void InternetStatusEvent::unsubscribe(Subscription subscription) {
    std::shared_ptr<const List> current = std::atomic_load(&subscribers_);
    std::shared_ptr<const List> next;
    do {
        auto list = std::make_shared<List>();
        for (const Subscriber& s : *current) {
            if (s.id != subscription) list->push_back(s);
        }
        // Equal sizes mean the id was not in the list, so there is nothing to publish.
        if (list->size() == current->size()) return;
        next = std::move(list);
    } while (!std::atomic_compare_exchange_weak(&subscribers_, &current, next));
}

bool InternetStatusEvent::hasSubscribers() const {
    return !std::atomic_load(&subscribers_)->empty();
}

void InternetStatusEvent::raise(bool status) const {
    // One read: subscribers added or removed meanwhile change the next raise.
    const std::shared_ptr<const List> list = std::atomic_load(&subscribers_);
    // The local pointer keeps the list alive during the calls, even if a callback unsubscribes
    // itself. One removed meanwhile may still be called this time.
    for (const Subscriber& s : *list) s.callback(status);
}

// ----- PluginWrapper -------------------------------------------------------------------

InternetStatusEvent& PluginWrapper::InternetStatusChanged(engine::World& world) {
    return world.services().get<InternetStatusEvent>();
}

void PluginWrapper::registerType(engine::TypeRegistry& registry) {
    registry.add<PluginWrapper>("PluginWrapper")
        .method("MinimizeApp", &PluginWrapper::MinimizeApp)
        .method("QuiteApp", &PluginWrapper::QuiteApp);
}

void PluginWrapper::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::takeOver);
    // Called only for its effect, that the event exists from here on; the result is not needed.
    InternetStatusChanged(world());
}

void PluginWrapper::onStart() {
    engine::JavaBridge& java = world().java();
    const engine::JavaObject playerClass = java.openClass(engine::JavaBridge::kPlayerClass);
    // The class reference is released on both paths: here before the exception travels on, and
    // below once the activity has been read.
    try {
        activityContext = java.getStaticObject(playerClass, engine::JavaBridge::kActivityField);
    } catch (...) {
        java.releaseClass(playerClass);
        throw;
    }
    java.releaseClass(playerClass);
    // The configured class is constructed without arguments; the activity reaches it through init,
    // ahead of the other plugin calls.
    plugin = java.newObject(GameConfig::of(world()).pluginClassName, {});
    java.call(plugin, "init", {activityContext});
}

void PluginWrapper::onUpdate() {
    for (const engine::JavaCallback& callback : world().java().takeCallbacks()) {
        // Callbacks with another method name are taken off the queue and ignored.
        if (callback.method == "networkStatusCallback") networkStatusCallback(callback.argument);
    }
}

void PluginWrapper::ShowToast(const std::string& message, std::int32_t length) {
    world().log().write("SHOW TOAST =>" + message);
    world().java().call(plugin, "showToast", {message, length});
}

std::string PluginWrapper::GetCountry() {
    world().log().write("GET COUNTRY");
    return world().java().callString(plugin, "getCountry", {});
}

bool PluginWrapper::IsInternetAvailable() {
    world().log().write("NET STATUS CHECK");
    // Asks the plugin on each call; the last status reported through networkStatusCallback is not
    // kept.
    return world().java().callBool(plugin, "isInternetConnected", {});
}

void PluginWrapper::MinimizeApp() {
    world().java().call(plugin, "minimizeApp", {});
}

void PluginWrapper::QuiteApp() {
    world().java().call(plugin, "quiteApp", {});
}

void PluginWrapper::ShareText(const std::string& title, const std::string& message) {
    world().log().write("Into ShareText");
    // The store address goes on its own line below the caller's message.
    world().java().call(plugin, "shareTex", {title, message + "\nFor Android : " + GameConfig::of(world()).playLink});
}

void PluginWrapper::sendEmail(const std::string& mailAddress, const std::string& subject, const std::string& body) {
    world().log().write("Into sendEmail");
    world().java().call(plugin, "sendEmail", {mailAddress, subject, body});
}

void PluginWrapper::networkStatusCallback(const std::string& status) {
    // Only the exact text "true" counts as connected; "True", "1" or an empty string reads as
    // disconnected.
    const bool connected = status == "true";
    world().log().write(connected ? "NET STATUS => Internet Connected" : "NET STATUS => Internet Disconnected");
    const InternetStatusEvent& changed = InternetStatusChanged(world());
    if (changed.hasSubscribers()) changed.raise(connected);
}
