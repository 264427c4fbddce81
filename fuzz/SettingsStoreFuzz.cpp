// Any bytes as the settings file. The store starts with them (read, or set
// aside with one warning), takes a change and writes the file; a second store
// must then read back exactly what the first one holds, without a warning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/JsonFileSettingsStore.h"
#include "tests/services/TempFolder.h"

namespace {

// One scratch folder for the whole run, emptied before each input and removed
// when the fuzzer exits.
const std::filesystem::path& scratch() {
    static const TempFolder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = scratch();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    const auto file = folder / "settings.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::CapturingLog log;
    engine::JsonFileSettingsStore store(file, log);
    if (log.lines().size() > 1) std::abort();
    store.setInt("fuzzCount", 1);
    if (!store.saving()) return 0;

    engine::CapturingLog again;
    const engine::JsonFileSettingsStore reread(file, again);
    if (!again.lines().empty() || reread.values() != store.values()) std::abort();
    return 0;
}
