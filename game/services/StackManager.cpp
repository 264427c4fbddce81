#include "game/services/StackManager.h"

#include "engine/core/TypeRegistry.h"

engine::ComponentRef<StackManager> StackManager::instance;
std::vector<engine::ObjectRef> StackManager::stack;

void StackManager::registerType(engine::TypeRegistry& registry) { registry.add<StackManager>("StackManager"); }

void StackManager::onCreate() { instance = this; }
void StackManager::Push(engine::ObjectRef) {}
engine::ObjectRef StackManager::Pop() { return {}; }
engine::ObjectRef StackManager::Peek() { return {}; }
