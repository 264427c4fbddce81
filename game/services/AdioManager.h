// Sound effects by index, and the music, through the world's audio output.
#pragma once

#include <string>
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
    goalScored = 3,    // a point won by the side this device plays
    goalConceded = 4,  // a point lost by it
    matchOver = 5,
    join = 6,
    click = 7,
    // A tap the match cannot take.
    refused = 8,
    aw = 9,  // a match lost against the computer
};

// When every effect channel is busy, a higher priority cuts a lower one;
// an effect never cuts a more important one.
namespace sound_priority {
inline constexpr int kLaunch = 1;  // the commonest sound: the first to go
inline constexpr int kMeet = 2;
inline constexpr int kClick = 3;
inline constexpr int kGoal = 4;
inline constexpr int kMatchOver = 5;
}  // namespace sound_priority

int priorityOf(SoundClip clip);

class AdioManager : public engine::Behaviour {
public:
    std::vector<engine::AudioClip> audioClipList;
    // The track looping on the home screen and in the match (the scene's
    // "musicClip"; empty: no music).
    std::string musicClip;
    // The world's audio output, found when this object is created so that
    // every other start-up step can use it. Lives as long as the world.
    engine::AudioOutput* audiosource = nullptr;

    void onCreate() override;
    // The music starts once the settings have been read (see MusicOnOff).
    void onStart() override;

    // An index outside the list plays nothing.
    void SetAudioClip(int clipindex);
    void SetAudioClip(SoundClip clip) { SetAudioClip(static_cast<int>(clip)); }
    // The effects' switch; the music has its own.
    void AudioSourceOnOff(bool value);
    void AudioSourceStop();
    void MusicOnOff(bool value);

    static void registerType(engine::TypeRegistry& registry);
};
