/*
 * Models the effect channels without making any sound: a clip name in a slot marks that channel
 * busy, an empty string marks it free. Playing asks the shared channel picker for a slot, fills it
 * and logs the request. Stopping, disabling and finishing empty slots, and of these only stopping
 * is logged.
 */
#include "engine/services/AudioOutput.h"

#include <algorithm>
#include <utility>

namespace engine {

void RecordingAudioOutput::record(Request request) {
    // Dropping the oldest first holds the size at the limit: the 4097th request pushes out the
    // first.
    if (requests_.size() == kKeptRequests) requests_.pop_front();
    requests_.push_back(std::move(request));
}

void RecordingAudioOutput::play(int priority) {
    int channel = EffectChannels::kNone;
    // A silent play leaves the picker's slots and start order untouched, but is still logged, with
    // kNone as its channel.
    if (enabled_ && !clip_.empty()) {
        channel = mixer_.take(priority, [this](int c) { return !playing_[static_cast<std::size_t>(c)].empty(); });
        if (channel != EffectChannels::kNone) playing_[static_cast<std::size_t>(channel)] = clip_.name;
    }
    record({Request::Kind::Play, clip_.name, enabled_, priority, channel});
}

void RecordingAudioOutput::stop() {
    record({Request::Kind::Stop, clip_.name, enabled_});
    playing_.fill({});
}

bool RecordingAudioOutput::isPlaying() const {
    return std::any_of(playing_.begin(), playing_.end(), [](const std::string& name) { return !name.empty(); });
}

void RecordingAudioOutput::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) playing_.fill({});
}

void RecordingAudioOutput::finish(int channel) {
    if (channel >= 0 && channel < EffectChannels::kCount) playing_[static_cast<std::size_t>(channel)].clear();
}

std::vector<std::string> RecordingAudioOutput::channels() const {
    return {playing_.begin(), playing_.end()};
}

std::vector<std::string> RecordingAudioOutput::played() const {
    std::vector<std::string> names;
    for (const auto& request : requests_) {
        if (request.kind == Request::Kind::Play && request.enabled && !request.clip.empty()) {
            names.push_back(request.clip);
        }
    }
    return names;
}

}  // namespace engine
