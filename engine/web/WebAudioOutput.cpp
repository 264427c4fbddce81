/*
 * Plays effects and music by sending clip names and channel numbers to the page's script. For
 * effects the mixer picks a channel, asking the page which ones are busy. Changes to the music go
 * through startMusic, which sends the name to play for the current track and switch.
 */
#include "engine/web/WebAudioOutput.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, kelvora_html5_play, (const char* clip, int channel), {
    Module.html5.audio.play(UTF8ToString(clip), channel);
});
EM_JS(void, kelvora_html5_stop, (int channel), {
    Module.html5.audio.stop(channel);
});
EM_JS(int, kelvora_html5_playing, (int channel), {
    return Module.html5.audio.playing(channel) ? 1 : 0;
});
EM_JS(void, kelvora_html5_music, (const char* track), {
    Module.html5.audio.music(UTF8ToString(track));
});
EM_JS(int, kelvora_html5_music_playing, (), {
    return Module.html5.audio.musicPlaying() ? 1 : 0;
});
// clang-format on

namespace engine {

void WebAudioOutput::play(int priority) {
    if (!enabled_ || clip_.empty()) return;
    const int channel = mixer_.take(priority, [](int c) { return kelvora_html5_playing(c) != 0; });
    // When the mixer gives no channel the effect is dropped, not queued.
    if (channel != EffectChannels::kNone) kelvora_html5_play(clip_.name.c_str(), channel);
}

void WebAudioOutput::stop() {
    for (int channel = 0; channel < EffectChannels::kCount; ++channel) kelvora_html5_stop(channel);
}

bool WebAudioOutput::isPlaying() const {
    for (int channel = 0; channel < EffectChannels::kCount; ++channel) {
        if (kelvora_html5_playing(channel) != 0) return true;
    }
    return false;
}

void WebAudioOutput::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Switching off cuts effects short; switching on again does not bring them back.
    if (!enabled) stop();
}

void WebAudioOutput::startMusic() {
    // An empty name stops the track.
    kelvora_html5_music(musicEnabled_ ? music_.name.c_str() : "");
}

void WebAudioOutput::setMusic(const AudioClip& track) {
    // Setting the same track again leaves it playing instead of starting it over.
    if (track == music_) return;
    // Stored even while music is off, so switching it on later starts this track.
    music_ = track;
    startMusic();
}

void WebAudioOutput::setMusicEnabled(bool enabled) {
    if (enabled == musicEnabled_) return;
    musicEnabled_ = enabled;
    startMusic();
}

bool WebAudioOutput::isMusicPlaying() const {
    return kelvora_html5_music_playing() != 0;
}

}  // namespace engine
