/*
 * Compares the screen's sleep setting with what the page was last told, so a call per frame
 * crosses into JavaScript only on a change.
 */
#include "engine/web/WebWakeLock.h"

#include <emscripten.h>

#include "engine/core/Screen.h"

// clang-format off
EM_JS(void, kelvora_html5_keep_awake, (int on), {
    Module.html5.wake.keepAwake(on !== 0);
});
// clang-format on

namespace engine {

void WebWakeLock::follow(const Screen& screen) {
    const Told wanted = screen.sleepTimeout == kSleepTimeoutNever ? Told::Awake : Told::Asleep;
    if (wanted == told_) return;
    told_ = wanted;
    kelvora_html5_keep_awake(wanted == Told::Awake ? 1 : 0);
}

}  // namespace engine
