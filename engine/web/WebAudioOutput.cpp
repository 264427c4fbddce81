#include "engine/web/WebAudioOutput.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, kelvora_html5_play, (const char* clip), {
    Module.html5.audio.play(UTF8ToString(clip));
});
EM_JS(void, kelvora_html5_stop, (), {
    Module.html5.audio.stop();
});
EM_JS(int, kelvora_html5_playing, (), {
    return Module.html5.audio.playing() ? 1 : 0;
});
// clang-format on

namespace engine {

void WebAudioOutput::play() {
    if (!enabled_ || clip_.empty()) return;
    kelvora_html5_play(clip_.name.c_str());
}

void WebAudioOutput::stop() {
    kelvora_html5_stop();
}

bool WebAudioOutput::isPlaying() const {
    return kelvora_html5_playing() != 0;
}

void WebAudioOutput::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) stop();
}

}  // namespace engine
