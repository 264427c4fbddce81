#include "engine/tween/TweenManager.h"

namespace engine {

TweenManager::TweenManager(World& world) : world_(world) {}
TweenManager::~TweenManager() = default;
void TweenManager::advance(double /*scaledSeconds*/) {}
void TweenManager::cancelAll() {}

}  // namespace engine
