// Sound effects by index, through the one audio output.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"

namespace engine {
class AudioOutput;
class TypeRegistry;
}  // namespace engine

// The effects, by their index in audioClipList (the scene's order).
enum class SoundClip : int {
    launch = 0,
    meet = 1,
    meetBig = 2,
    scoreSide2 = 3,
    scoreSide1 = 4,
    matchOver = 5,
    join = 6,
    click = 7,
    // A tap the match cannot take.
    refused = 8,
    aw = 9,  // a match lost against the computer
};

class AdioManager : public engine::Behaviour {
public:
    std::vector<engine::AudioClip> audioClipList;
    // The world's audio output, found when this object is created so that
    // every other start-up step can use it. Lives as long as the world.
    engine::AudioOutput* audiosource = nullptr;

    void onCreate() override;

    // An index outside the list plays nothing.
    void SetAudioClip(int clipindex);
    void SetAudioClip(SoundClip clip) { SetAudioClip(static_cast<int>(clip)); }
    void AudioSourceOnOff(bool value);
    void AudioSourceStop();

    static void registerType(engine::TypeRegistry& registry);
};
