/*
 * Settles on one folder, creates it, and returns either its path or an error message, never both.
 * A command line folder wins, and the environment is then not read.
 */
#include "engine/services/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

std::string environment(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset and empty variables therefore look the same to the caller.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

DataFolder openDataFolder(const std::filesystem::path& commandLineFolder) {
    std::filesystem::path folder = commandLineFolder;
    if (folder.empty()) {
        // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored,
        // like an empty one.
        const std::filesystem::path dataHome = environment("XDG_DATA_HOME");
        const std::filesystem::path home = environment("HOME");
        if (dataHome.is_absolute()) {
            folder = dataHome / "kelvora";
        } else if (!home.empty()) {
            folder = home / ".local" / "share" / "kelvora";
        } else {
            return {{}, "cannot find the data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir"};
        }
    }

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Makes sure the path is a folder even if creation reported no error.
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) return {{}, "cannot create the data folder " + folder.string() + ": " + error.message()};
    return {folder, {}};
}

}  // namespace engine
