/*
 * Builds a playable session in stages: scene text, configuration and data folder first, then the
 * settings, ads, type registry and world, and last the scene loaded into that world. A failure
 * handled here writes one line to the error stream and returns null, so the caller gets a session
 * with its scene loaded or none. The session holds the objects made here, while the log, input and
 * other services stay the caller's and are passed on as plain pointers.
 */
#include "app/GameSession.h"

#include <ostream>
#include <string>

#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/DataFolder.h"
#include "game/GameTypes.h"

std::unique_ptr<GameSession> GameSession::open(const RunnerOptions& options, const SessionServices& services,
                                               std::ostream& err) {
    // The scene is read first: a scene that is missing is what to report, not
    // the configuration next to it that is missing with it.
    std::string sceneText;
    try {
        sceneText = engine::readSceneFile(options.scene);
    } catch (const engine::SceneError& e) {
        err << "kelvora: " << e.what() << '\n';
        return nullptr;
    }

    GameConfig config;
    try {
        // Without a config option, a scene at "assets/main.json" takes "assets/config.json".
        const auto configFile = options.config.empty() ? options.scene.parent_path() / "config.json" : options.config;
        config = GameConfig::load(configFile);
    } catch (const GameConfigError& e) {
        err << "kelvora: " << e.what() << '\n';
        return nullptr;
    }

    // Overrides the file's relay before the ads factory and the world are given the configuration.
    if (!options.online.relay.empty()) config.relayUrl = options.online.relay;

    const engine::DataFolder folder = engine::openDataFolder(options.dataDir);
    if (!folder.ok()) {
        err << "kelvora: " << folder.error << '\n';
        return nullptr;
    }

    std::unique_ptr<GameSession> session(new GameSession);
    session->dataFolder_ = folder.path;
    // The log is dereferenced here, so the caller must supply one.
    session->settings_ =
        std::make_unique<engine::JsonFileSettingsStore>(folder.path / engine::kSettingsFileName, *services.log);
    // The factory takes the settings by reference, so they must exist first. With no factory, or
    // one that returns null, the world gets the caller's ads instead.
    if (services.makeAds) session->ads_ = services.makeAds(*session->settings_, config);
    registerGameTypes(session->registry_);
    // The registry's address stays valid after the return, as only the pointer to the session
    // moves.
    session->world_ =
        std::make_unique<engine::World>(engine::WorldOptions{.seed = options.seed,
                                                             .registry = &session->registry_,
                                                             .log = services.log,
                                                             .input = services.input,
                                                             .settings = session->settings_.get(),
                                                             .audio = services.audio,
                                                             .app = services.app,
                                                             .ads = session->ads_ ? session->ads_.get() : services.ads,
                                                             .java = services.java,
                                                             .network = services.network,
                                                             .launch = services.launch});
    // The behaviours read the configured values as they are created, so
    // this comes before the scene.
    config.apply(*session->world_);
    // Text that was read without error can still fail to load; returning then destroys the partly
    // built session.
    try {
        engine::loadSceneText(*session->world_, sceneText, options.scene.string());
    } catch (const engine::SceneError& e) {
        err << "kelvora: " << e.what() << '\n';
        return nullptr;
    }
    return session;
}
