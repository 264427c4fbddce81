// Sound through WebAudio on one channel: a new effect cuts the one playing.
// Clips are the page's sounds/<clip name>.wav, decoded by html5.js before
// the first frame. Browsers keep audio locked until the player first
// touches the page; until then effects are silent.
#pragma once

#include "engine/services/AudioOutput.h"

namespace engine {

class WebAudioOutput final : public AudioOutput {
public:
    void setClip(const AudioClip& clip) override { clip_ = clip; }
    const AudioClip& clip() const override { return clip_; }
    // A clip the page could not load is silent (the page warned of it once
    // when it loaded the sounds).
    void play() override;
    void stop() override;
    bool isPlaying() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }

private:
    AudioClip clip_;
    bool enabled_ = true;
};

}  // namespace engine
