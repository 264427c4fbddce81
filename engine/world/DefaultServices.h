// The services a world runs on: for each, the one its options give, or else
// a headless one made and owned here (the engine's types in a registry of
// their own, a capturing log, scripted input, settings in memory, recording
// audio, headless app services, scripted ads, no Java bridge, no network).
#pragma once

#include <memory>

#include "engine/world/WorldOptions.h"

namespace engine {

class DefaultServices {
public:
    explicit DefaultServices(const WorldOptions& options);
    ~DefaultServices();
    DefaultServices(const DefaultServices&) = delete;
    DefaultServices& operator=(const DefaultServices&) = delete;

    // Valid as long as this object is: the given ones as long as their
    // owners keep them, the headless ones until this object goes.
    const TypeRegistry& registry() const { return *chosen_.registry; }
    Log& log() const { return *chosen_.log; }
    Input& input() const { return *chosen_.input; }
    SettingsStore& settings() const { return *chosen_.settings; }
    AudioOutput& audio() const { return *chosen_.audio; }
    AppServices& app() const { return *chosen_.app; }
    Advertising& ads() const { return *chosen_.ads; }
    JavaBridge& java() const { return *chosen_.java; }
    net::Network& network() const { return *chosen_.network; }
    const LaunchOptions& launch() const { return chosen_.launch; }

private:
    std::unique_ptr<TypeRegistry> ownRegistry_;
    std::unique_ptr<Log> ownLog_;
    std::unique_ptr<Input> ownInput_;
    std::unique_ptr<SettingsStore> ownSettings_;
    std::unique_ptr<AudioOutput> ownAudio_;
    std::unique_ptr<AppServices> ownApp_;
    std::unique_ptr<Advertising> ownAds_;
    std::unique_ptr<JavaBridge> ownJava_;
    std::unique_ptr<net::Network> ownNetwork_;
    // The options with every service filled in.
    WorldOptions chosen_;
};

}  // namespace engine
