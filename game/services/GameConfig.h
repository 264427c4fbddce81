// The game's settings that are not scene data, read from the configuration
// file shipped with the game (assets/config.json):
//
//   { "adUnitIdInterstitial": "...", "playLink": "https://...",
//     "pluginClassName": "org.example.Plugin" }
//
// The program loads the file once and applies it before the scene is loaded;
// apply() puts each value in the class-wide setting of the class that uses
// it, so the behaviours read them as they are created.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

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

    // Throws GameConfigError naming the file and what is wrong with it.
    static GameConfig load(const std::filesystem::path& file);
    // The same for text already read; source names it in messages.
    static GameConfig parse(std::string_view text, std::string_view source);

    // AdmobManager::adUnitId, AdmobManager::playLink,
    // PluginWrapper::pluginClassName.
    void apply() const;
};
