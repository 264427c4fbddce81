/*
 * Registers its type without scene fields and, when created, claims the slider's place among its
 * world's services.
 */
#include "game/ui/sliderScript.h"

#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"

void sliderScript::registerType(engine::TypeRegistry& registry) {
    registry.add<sliderScript>("sliderScript");
}

void sliderScript::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
}
