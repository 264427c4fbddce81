// The per-user folder where the game keeps its files (settings.json).
#pragma once

#include <filesystem>
#include <string>

namespace engine {

inline constexpr const char* kSettingsFileName = "settings.json";

struct DataFolder {
    std::filesystem::path path;  // empty when the folder could not be made
    std::string error;           // why not, naming the folder
    bool ok() const { return error.empty(); }
};

// The folder given on the command line (--data-dir) when there is one, else
// $XDG_DATA_HOME/kelvora, else ~/.local/share/kelvora. It is created, with its
// parents, when missing.
DataFolder openDataFolder(const std::filesystem::path& commandLineFolder = {});

}  // namespace engine
