// Sound through WebAudio: the effects on EffectChannels::kCount channels,
// the music looping beside them. Effects are the page's sounds/<clip
// name>.wav, decoded by html5.js before the first frame; the music is
// music/<track name>.wav, fetched only once the game asks for it, so it
// never delays the first frame. Browsers keep audio locked until the player
// first touches the page; until then effects are silent and the music waits.
// A hidden page's music is paused.
#pragma once

#include "engine/services/AudioOutput.h"
#include "engine/services/EffectChannels.h"

namespace engine {

class WebAudioOutput final : public AudioOutput {
public:
    void setClip(const AudioClip& clip) override { clip_ = clip; }
    const AudioClip& clip() const override { return clip_; }
    // A clip the page could not load is silent (the page warned of it once
    // when it loaded the sounds).
    void play(int priority) override;
    void stop() override;
    bool isPlaying() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }

    void setMusic(const AudioClip& track) override;
    const AudioClip& music() const override { return music_; }
    void setMusicEnabled(bool enabled) override;
    bool musicEnabled() const override { return musicEnabled_; }
    bool isMusicPlaying() const override;

private:
    void startMusic();

    AudioClip clip_;
    bool enabled_ = true;
    AudioClip music_;
    bool musicEnabled_ = true;
    EffectChannels mixer_;
};

}  // namespace engine
