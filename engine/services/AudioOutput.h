// One audio output: a clip, play, stop and an enabled switch.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void setClip(const AudioClip& clip) = 0;
    virtual const AudioClip& clip() const = 0;
    // Starts the clip from its beginning, cutting whatever was playing.
    // Silent while the output is disabled.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
};

// Headless output: plays nothing and records what was asked, so tests can
// check which effect sounded. The record keeps the most recent kKeptRequests
// requests, so a run of any length holds a bounded record.
class RecordingAudioOutput final : public AudioOutput {
public:
    // Far more than a whole match asks for.
    static constexpr std::size_t kKeptRequests = 4096;

    struct Request {
        enum class Kind { Play, Stop };
        Kind kind;
        std::string clip;
        bool enabled;  // the switch at the time of the request
    };

    void setClip(const AudioClip& clip) override { clip_ = clip; }
    const AudioClip& clip() const override { return clip_; }
    void play() override;
    void stop() override;
    bool isPlaying() const override { return playing_; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }

    // Oldest first.
    const std::deque<Request>& requests() const { return requests_; }
    // Names of the clips that sounded (played while enabled, with a clip set),
    // in order.
    std::vector<std::string> played() const;
    void clearRecord() { requests_.clear(); }

private:
    AudioClip clip_;
    bool enabled_ = true;
    bool playing_ = false;
    void record(Request::Kind kind);

    std::deque<Request> requests_;
};

}  // namespace engine
