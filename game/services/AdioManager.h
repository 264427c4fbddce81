// Sound effects by index, through the one audio output.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"

namespace engine {
class AudioOutput;
class TypeRegistry;
}  // namespace engine

class AdioManager : public engine::Behaviour {
public:
    std::vector<engine::AudioClip> audioClipList;
    // The world's audio output, found when this object is created so that
    // every other start-up step can use it. Lives as long as the world.
    engine::AudioOutput* audiosource = nullptr;

    void onCreate() override;

    void SetAudioClip(int clipindex);
    void AudioSourceOnOff(bool value);
    void AudioSourceStop();

    static void registerType(engine::TypeRegistry& registry);
};
