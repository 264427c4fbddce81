/*
 * Forwards effects, music and their switches to the world's audio output, whose pointer is stored
 * at creation and checked before each use, with an effect's index choosing both its clip and its
 * priority.
 */
#include "game/services/AdioManager.h"

#include <cstddef>

#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioOutput.h"
#include "engine/world/World.h"

int priorityOf(SoundClip clip) {
    switch (clip) {
        case SoundClip::launch:
            return sound_priority::kLaunch;
        case SoundClip::goalScored:
        case SoundClip::goalConceded:
            return sound_priority::kGoal;
        case SoundClip::matchOver:
            return sound_priority::kMatchOver;
        case SoundClip::click:
            return sound_priority::kClick;
        // Both meet sounds, join, refused and aw land here, as does an index beyond the enum's
        // last value when the list is longer than the enum.
        default:
            return sound_priority::kMeet;
    }
}

void AdioManager::registerType(engine::TypeRegistry& registry) {
    registry.add<AdioManager>("AdioManager")
        .field("audioClipList", &AdioManager::audioClipList)
        .field("musicClip", &AdioManager::musicClip);
}

void AdioManager::onCreate() {
    audiosource = &world().audio();
}

void AdioManager::onStart() {
    if (audiosource != nullptr) audiosource->setMusic({musicClip});
}

void AdioManager::SetAudioClip(int clipindex) {
    if (audiosource == nullptr || clipindex < 0 || static_cast<std::size_t>(clipindex) >= audioClipList.size()) {
        return;
    }
    audiosource->setClip(audioClipList[static_cast<std::size_t>(clipindex)]);
    // The same index is read as a SoundClip, so the list must keep the enum's order: index 3 plays
    // the fourth clip at kGoal, whichever sound is stored there.
    audiosource->play(priorityOf(static_cast<SoundClip>(clipindex)));
}

void AdioManager::AudioSourceOnOff(bool value) {
    if (audiosource != nullptr) audiosource->setEnabled(value);
}

void AdioManager::AudioSourceStop() {
    if (audiosource != nullptr) audiosource->stop();
}

void AdioManager::MusicOnOff(bool value) {
    if (audiosource != nullptr) audiosource->setMusicEnabled(value);
}
