/*
 * Restores a folder from the page's local storage when constructed, then copies it back on each
 * sync. The storage work itself is done by the page's script; this side thins out the damaged
 * copies first and turns the script's answer into a log warning and a return value.
 */
#include "engine/web/StorageMirror.h"

#include <emscripten.h>

#include <charconv>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

// clang-format off
EM_JS(int, kelvora_html5_restore, (const char* folder, const char* prefix), {
    return Module.html5.storage.restore(UTF8ToString(folder), UTF8ToString(prefix)) ? 1 : 0;
});
EM_JS(int, kelvora_html5_sync, (const char* folder, const char* prefix), {
    return Module.html5.storage.sync(UTF8ToString(folder), UTF8ToString(prefix));
});
// clang-format on

namespace engine {

namespace {

// The bits of what the page's sync answers.
constexpr int kSyncStored = 1;
// A separate bit, so one answer can report both: 3 means stored and changed elsewhere.
constexpr int kSyncChangedElsewhere = 2;

}  // namespace

StorageMirror::StorageMirror(std::filesystem::path folder, Log& log) : folder_(std::move(folder)), log_(log) {
    // Passing an error code keeps a failed creation from throwing.
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    available_ = kelvora_html5_restore(folder_.c_str(), kPrefix) != 0;
    if (!available_) {
        log_.write("warning: this browser keeps no local storage for the page; settings last until it closes");
    }
}

bool StorageMirror::sync() {
    if (!available_) return false;
    // Must come before the copy to storage, so that surplus copies do not take up room there.
    keepOneDamagedCopy();
    const int status = kelvora_html5_sync(folder_.c_str(), kPrefix);
    if ((status & kSyncStored) != 0) {
        // A sync that stores again rearms the warning, so each run of failures is logged once.
        warnedFull_ = false;
    } else if (!warnedFull_) {
        log_.write("warning: the browser's local storage is full; the last settings were not kept");
        warnedFull_ = true;
    }
    return (status & kSyncChangedElsewhere) != 0;
}

void StorageMirror::keepOneDamagedCopy() {
    struct Copy {
        long number;
        std::filesystem::path path;
    };
    // By the name of the file the copies were of.
    std::map<std::string, Copy, std::less<>> newest;
    std::vector<std::filesystem::path> older;
    const std::string_view mark = JsonFileSettingsStore::kSetAsideMark;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        // With the mark ".bad-", "settings.json.bad-12" splits into the name "settings.json" and
        // the number 12.
        const auto at = name.rfind(mark);
        if (at == std::string::npos) continue;
        const char* digits = name.data() + at + mark.size();
        const char* end = name.data() + name.size();
        Copy copy{0, entry.path()};
        const auto [parsed, failed] = std::from_chars(digits, end, copy.number);
        // The number must fill the rest of the name: a tail of "3x", an empty one or one too large
        // for a long leaves the file alone.
        if (failed != std::errc() || parsed != end || digits == end) continue;
        const auto [kept, first] = newest.try_emplace(name.substr(0, at), copy);
        if (first) continue;
        // After the swap copy holds the lower number: if 2 was kept and 5 arrives, 5 stays and 2
        // goes to the older ones.
        if (copy.number > kept->second.number) std::swap(copy, kept->second);
        older.push_back(copy.path);
    }
    // Removed only now, so the folder does not change while it is being iterated.
    for (const auto& path : older) std::filesystem::remove(path, error);
    for (const auto& entry : newest) {
        const std::filesystem::path& path = entry.second.path;
        // On failure file_size returns the largest value, which passes the comparison, so the
        // error has to be tested as well.
        if (std::filesystem::file_size(path, error) > kMaxKeptAsideBytes && !error) {
            std::filesystem::resize_file(path, kMaxKeptAsideBytes, error);
        }
    }
}

}  // namespace engine
