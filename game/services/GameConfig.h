// The game's settings that are not scene data, read from the configuration
// file shipped with the game (assets/config.json):
//
//   { "adUnitIdInterstitial": "...", "playLink": "https://...",
//     "pluginClassName": "org.example.Plugin", "relayUrl": "ws://host:port" }
//
// The program loads the file once and applies it to the world before the
// scene is loaded: apply() makes it the world's configuration, which the
// behaviours read as they are created. A world it was never applied to reads
// empty values.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {
class World;
}

class GameConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GameConfig {
    // The interstitial placement with the advertising service.
    std::string adUnitIdInterstitial;
    // The game's page in the Android store (an http or https address).
    std::string playLink;
    // The fully qualified name of the app's Android plugin class.
    std::string pluginClassName;
    // The relay of online matches (a ws:// or wss:// address); optional.
    std::string relayUrl = std::string(kDefaultRelayUrl);
    static constexpr std::string_view kDefaultRelayUrl = "ws://localhost:8081";

    // Throws GameConfigError naming the file and what is wrong with it.
    static GameConfig load(const std::filesystem::path& file);
    // The same for text already read; source names it in messages.
    static GameConfig parse(std::string_view text, std::string_view source);

    // Copies this into the world's services, replacing what was there.
    void apply(engine::World& world) const;
    // The world's configuration.
    static const GameConfig& of(engine::World& world);
};
