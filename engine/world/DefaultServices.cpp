/*
 * Completes a copy of the world's options until each service pointer is set, which lets the
 * accessors dereference them unchecked. An owning pointer is filled only for a service the caller
 * left null, so destruction frees just what was made here.
 */
#include "engine/world/DefaultServices.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/net/Transport.h"
#include "engine/services/AppServices.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/ScriptedAdvertising.h"
#include "engine/services/SettingsStore.h"
#include "engine/world/EngineTypes.h"

namespace engine {

namespace {
// Own is named at the call and Iface is deduced from the arguments. A given service leaves own
// empty.
template <class Own, class Iface>
Iface* pick(Iface* given, std::unique_ptr<Iface>& own) {
    if (given != nullptr) return given;
    own = std::make_unique<Own>();
    return own.get();
}
}  // namespace

DefaultServices::DefaultServices(const WorldOptions& options) : chosen_(options) {
    // Handled apart from pick() because a new registry must also be filled. A given one is used as
    // it stands, without the engine's types being added.
    if (chosen_.registry == nullptr) {
        ownRegistry_ = std::make_unique<TypeRegistry>();
        registerEngineTypes(*ownRegistry_);
        chosen_.registry = ownRegistry_.get();
    }
    chosen_.log = pick<CapturingLog>(options.log, ownLog_);
    chosen_.input = pick<ScriptedInput>(options.input, ownInput_);
    chosen_.settings = pick<MemorySettingsStore>(options.settings, ownSettings_);
    chosen_.audio = pick<RecordingAudioOutput>(options.audio, ownAudio_);
    chosen_.app = pick<HeadlessAppServices>(options.app, ownApp_);
    chosen_.ads = pick<ScriptedAdvertising>(options.ads, ownAds_);
    chosen_.java = pick<UnavailableJavaBridge>(options.java, ownJava_);
    chosen_.network = pick<net::NoNetwork>(options.network, ownNetwork_);
}

DefaultServices::~DefaultServices() = default;

}  // namespace engine
