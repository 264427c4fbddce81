// Any bytes as the settings file. The store starts with them (read, or set
// aside with one warning), takes a change and writes the file (or refuses it
// with a warning when the file would pass the size limit); a second store
// must then read back exactly what the first one holds, without a warning.
//
// Random mutation grows an input a few bytes at a time and would never come
// near the 1 MB limit, where a file that is read can be rewritten past it:
// one mutation in kGrowEvery pads the input to within kNearLimit bytes of
// the limit, on either side (tools/fuzz.sh lets this target's inputs be that
// long).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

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

constexpr unsigned kGrowEvery = 16;
constexpr std::size_t kNearLimit = 32;
constexpr std::size_t kLimit = engine::JsonFileSettingsStore::kMaxFileBytes;

// The input padded (or cut) to `target` bytes: a long text value put first in an object
// (so the file stays one a store can read), or filler after anything else.
std::size_t padTo(std::uint8_t* data, std::size_t size, std::size_t target) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view head = R"("pad":")";
    const auto open = text.find('{');
    const auto next = open == std::string::npos ? open : text.find_first_not_of(" \t\r\n", open + 1);
    // No comma before the end of an empty object.
    const std::string_view tail = next != std::string::npos && text[next] == '}' ? "\"" : "\",";
    if (open != std::string::npos && target > size + head.size() + tail.size()) {
        const std::size_t fill = target - size - head.size() - tail.size();
        text.insert(open + 1, std::string(head) + std::string(fill, 'x') + std::string(tail));
    } else {
        text.append(target > size ? target - size : 0, ' ');
    }
    text.resize(target);
    std::copy(text.begin(), text.end(), reinterpret_cast<char*>(data));
    return target;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand random(seed);
    if (random() % kGrowEvery != 0 || maxSize < kLimit + kNearLimit) return LLVMFuzzerMutate(data, size, maxSize);
    const std::size_t target = kLimit - kNearLimit + random() % (2 * kNearLimit + 1);
    return padTo(data, size, target);
}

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
