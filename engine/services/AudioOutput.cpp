#include "engine/services/AudioOutput.h"

namespace engine {

void RecordingAudioOutput::play() {
    requests_.push_back({Request::Kind::Play, clip_.name, enabled_});
    // A headless clip has no length; it counts as playing until stopped.
    playing_ = enabled_ && !clip_.name.empty();
}

void RecordingAudioOutput::stop() {
    requests_.push_back({Request::Kind::Stop, clip_.name, enabled_});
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
