#include "game/sheep/SheepAnim.h"

#include "engine/core/TypeRegistry.h"

void SheepAnim::registerType(engine::TypeRegistry& registry) { registry.add<SheepAnim>("SheepAnim"); }

void SheepAnim::onUpdate() {}
void SheepAnim::SheepAnimation(engine::ObjectRef) {}
void SheepAnim::sheepAnim1(engine::ObjectRef) {}
