// The game's audio: sound effects on a few channels at once, and one looping
// music track beside them, each with its own switch.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/services/EffectChannels.h"

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // The clip the next play() starts; clip() is the one last set.
    virtual void setClip(const AudioClip& clip) = 0;
    virtual const AudioClip& clip() const = 0;
    // Starts the clip from its beginning on one of the EffectChannels,
    // beside what else is playing; when every channel is busy the clip cuts
    // the least important one playing, or is dropped if each of them is more
    // important (see EffectChannels::take). Silent while effects are
    // disabled.
    virtual void play(int priority) = 0;
    // Stops every effect; the music plays on.
    virtual void stop() = 0;
    // Whether any effect is playing.
    virtual bool isPlaying() const = 0;
    // The effects' switch: off stops every effect and keeps later ones
    // silent.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;

    // The track that loops while music is enabled (an empty clip: none).
    // Setting the track already playing leaves it playing where it is.
    virtual void setMusic(const AudioClip& track) = 0;
    virtual const AudioClip& music() const = 0;
    // The music's switch, apart from the effects': off stops the track, on
    // starts it again from its beginning.
    virtual void setMusicEnabled(bool enabled) = 0;
    virtual bool musicEnabled() const = 0;
    virtual bool isMusicPlaying() const = 0;
};

// Headless output: plays nothing and records what was asked, so tests can
// check which effect sounded. The record keeps the most recent kKeptRequests
// requests, so a run of any length holds a bounded record. A headless clip
// has no length: it holds its channel until stopped or finish()ed.
class RecordingAudioOutput final : public AudioOutput {
public:
    // Far more than a whole match asks for.
    static constexpr std::size_t kKeptRequests = 4096;

    struct Request {
        enum class Kind { Play, Stop };
        Kind kind;
        std::string clip;
        bool enabled;  // the switch at the time of the request
        int priority = 0;
        // The channel a play took; EffectChannels::kNone when it was dropped
        // or silent, and for a stop.
        int channel = EffectChannels::kNone;
    };

    void setClip(const AudioClip& clip) override { clip_ = clip; }
    const AudioClip& clip() const override { return clip_; }
    void play(int priority) override;
    void stop() override;
    bool isPlaying() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }

    void setMusic(const AudioClip& track) override { music_ = track; }
    const AudioClip& music() const override { return music_; }
    void setMusicEnabled(bool enabled) override { musicEnabled_ = enabled; }
    bool musicEnabled() const override { return musicEnabled_; }
    bool isMusicPlaying() const override { return musicEnabled_ && !music_.empty(); }

    // Ends the effect on `channel`, as its clip running out would.
    void finish(int channel);
    // The clip each channel is playing ("" for a free one).
    std::vector<std::string> channels() const;

    // Oldest first.
    const std::deque<Request>& requests() const { return requests_; }
    // Names of the clips asked to sound (played while enabled, with a clip
    // set), in order, whether or not a channel took them.
    std::vector<std::string> played() const;
    void clearRecord() { requests_.clear(); }

private:
    void record(Request request);

    AudioClip clip_;
    bool enabled_ = true;
    AudioClip music_;
    bool musicEnabled_ = true;
    EffectChannels mixer_;
    std::array<std::string, EffectChannels::kCount> playing_{};
    std::deque<Request> requests_;
};

}  // namespace engine
