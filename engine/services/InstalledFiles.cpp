#include "engine/services/InstalledFiles.h"

#include <system_error>

namespace engine {

std::filesystem::path installedDataFolder() {
#ifndef KELVORA_DATA_FROM_PROGRAM
    // A build without install rules (the web page's) has no installed layout.
    return {};
#else
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path folder = (program.parent_path() / KELVORA_DATA_FROM_PROGRAM).lexically_normal();
    return std::filesystem::is_directory(folder, ec) ? folder : std::filesystem::path{};
#endif
}

}  // namespace engine
