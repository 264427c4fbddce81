// The game as both runners start it: the configuration applied, the data
// folder and its settings file, the game's types and the world with the
// scene loaded.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>

#include "app/RunnerOptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Advertising.h"
#include "engine/services/JsonFileSettingsStore.h"
#include "engine/services/LaunchOptions.h"
#include "engine/world/World.h"
#include "game/services/GameConfig.h"

// The platform's side of the world; null ones are the world's own headless
// services. The caller keeps them alive as long as the session.
struct SessionServices {
    engine::Log* log = nullptr;  // required: the settings file warns on it
    engine::Input* input = nullptr;
    engine::AudioOutput* audio = nullptr;
    engine::AppServices* app = nullptr;
    engine::Advertising* ads = nullptr;
    engine::JavaBridge* java = nullptr;
    engine::net::Network* network = nullptr;  // none: no network
    // What the command line or the page's address said of the relay and room.
    engine::LaunchOptions launch{};
    // Makes the advertising service once the settings are open and the
    // configuration read; none: the world's scripted one.
    std::function<std::unique_ptr<engine::Advertising>(engine::SettingsStore&, const GameConfig&)> makeAds{};
};

class GameSession {
public:
    // Null, after one "kelvora: ..." line on `err` naming the file and the
    // problem, when the configuration, the data folder or the scene cannot be
    // used.
    static std::unique_ptr<GameSession> open(const RunnerOptions& options, const SessionServices& services,
                                             std::ostream& err);

    engine::World& world() { return *world_; }
    // The data folder the settings file is in.
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

private:
    GameSession() = default;

    std::filesystem::path dataFolder_;
    std::unique_ptr<engine::JsonFileSettingsStore> settings_;
    std::unique_ptr<engine::Advertising> ads_;
    engine::TypeRegistry registry_;
    // Last, so the world goes before the settings and types it uses.
    std::unique_ptr<engine::World> world_;
};
