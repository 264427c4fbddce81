#include "engine/ui/UiSystem.h"

namespace engine {

UiSystem::UiSystem(World& world) : world_(world) {}
UiSystem::~UiSystem() = default;
void UiSystem::processInput(const std::vector<PointerEvent>& /*events*/) {}

}  // namespace engine
