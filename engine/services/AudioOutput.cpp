#include "engine/services/AudioOutput.h"

namespace engine {

void RecordingAudioOutput::record(Request::Kind kind) {
    if (requests_.size() == kKeptRequests) requests_.pop_front();
    requests_.push_back({kind, clip_.name, enabled_});
}

void RecordingAudioOutput::play() {
    record(Request::Kind::Play);
    // A headless clip has no length; it counts as playing until stopped.
    playing_ = enabled_ && !clip_.name.empty();
}

void RecordingAudioOutput::stop() {
    record(Request::Kind::Stop);
    playing_ = false;
}

void RecordingAudioOutput::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) playing_ = false;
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
