#include "game/services/AdioManager.h"

#include <cstddef>

#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioOutput.h"
#include "engine/world/World.h"

void AdioManager::registerType(engine::TypeRegistry& registry) {
    registry.add<AdioManager>("AdioManager").field("audioClipList", &AdioManager::audioClipList);
}

void AdioManager::onCreate() {
    audiosource = &world().audio();
}

void AdioManager::SetAudioClip(int clipindex) {
    if (audiosource == nullptr || clipindex < 0 || static_cast<std::size_t>(clipindex) >= audioClipList.size()) {
        return;
    }
    audiosource->setClip(audioClipList[static_cast<std::size_t>(clipindex)]);
    audiosource->play();
}

void AdioManager::AudioSourceOnOff(bool value) {
    if (audiosource != nullptr) audiosource->setEnabled(value);
}

void AdioManager::AudioSourceStop() {
    if (audiosource != nullptr) audiosource->stop();
}
