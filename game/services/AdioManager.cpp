#include "game/services/AdioManager.h"

#include "engine/core/TypeRegistry.h"

void AdioManager::registerType(engine::TypeRegistry& registry) {
    registry.add<AdioManager>("AdioManager").field("audioClipList", &AdioManager::audioClipList);
}

void AdioManager::onCreate() {}
void AdioManager::SetAudioClip(int) {}
void AdioManager::AudioSourceOnOff(bool) {}
void AdioManager::AudioSourceStop() {}
