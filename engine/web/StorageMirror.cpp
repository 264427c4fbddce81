#include "engine/web/StorageMirror.h"

#include <emscripten.h>

#include <system_error>
#include <utility>

#include "engine/core/Log.h"

// clang-format off
EM_JS(int, kelvora_html5_restore, (const char* folder, const char* prefix), {
    return Module.html5.storage.restore(UTF8ToString(folder), UTF8ToString(prefix)) ? 1 : 0;
});
EM_JS(int, kelvora_html5_sync, (const char* folder, const char* prefix), {
    return Module.html5.storage.sync(UTF8ToString(folder), UTF8ToString(prefix)) ? 1 : 0;
});
// clang-format on

namespace engine {

StorageMirror::StorageMirror(std::filesystem::path folder, Log& log) : folder_(std::move(folder)), log_(log) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    available_ = kelvora_html5_restore(folder_.c_str(), kPrefix) != 0;
    if (!available_) {
        log_.write("warning: this browser keeps no local storage for the page; settings last until it closes");
    }
}

void StorageMirror::sync() {
    if (!available_) return;
    if (kelvora_html5_sync(folder_.c_str(), kPrefix) != 0) {
        warnedFull_ = false;
        return;
    }
    if (!warnedFull_) log_.write("warning: the browser's local storage is full; the last settings were not kept");
    warnedFull_ = true;
}

}  // namespace engine
