// The game's only path to the app's Android plugin: one plugin object made
// before the first frame, and one Java call per operation, by name. Failures
// of the Java side are not caught here; they reach the caller.
//
// The plugin's connectivity reports come in through the Java bridge's
// callback queue, which this object drains in its frame hook, so
// networkStatusCallback always runs on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"
#include "engine/services/JavaBridge.h"

namespace engine {
class TypeRegistry;
class World;
}  // namespace engine

using OnInternetStatusChanged = std::function<void(bool status)>;

// An event whose subscriber list is replaced as a whole, by compare-and-swap,
// so subscribing and unsubscribing are safe from any thread; raising it reads
// the list once and calls the subscribers on the raising thread.
class InternetStatusEvent {
public:
    using Subscription = std::uint64_t;

    Subscription subscribe(OnInternetStatusChanged callback);
    // Unknown or already removed subscriptions are ignored.
    void unsubscribe(Subscription subscription);
    bool hasSubscribers() const;
    void raise(bool status) const;

private:
    struct Subscriber {
        Subscription id;
        OnInternetStatusChanged callback;
    };
    using List = std::vector<Subscriber>;

    // Read and replaced only through the atomic shared_ptr functions.
    std::shared_ptr<const List> subscribers_ = std::make_shared<const List>();
    std::atomic<Subscription> nextId_{1};
};

// The bridge created last is the world's (world.service<PluginWrapper>()).
// The plugin's Java class name comes from the world's GameConfig.
class PluginWrapper : public engine::Behaviour {
public:
    // The current Android activity, read before the first frame.
    engine::JavaObject activityContext;
    // The one plugin object, made before the first frame; none until then.
    engine::JavaObject plugin;
    // The world's connectivity event (owned by its services, so the
    // subscribers outlive any one bridge). Nothing in the game subscribes.
    // Made on the main thread when the bridge is created, so other threads
    // may subscribe to it afterwards.
    static InternetStatusEvent& InternetStatusChanged(engine::World& world);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void ShowToast(const std::string& message, std::int32_t length);
    std::string GetCountry();
    bool IsInternetAvailable();
    void MinimizeApp();
    void QuiteApp();
    void ShareText(const std::string& title, const std::string& message);
    void sendEmail(const std::string& mailAddress, const std::string& subject, const std::string& body);
    void networkStatusCallback(const std::string& status);

    static void registerType(engine::TypeRegistry& registry);
};
