#include "game/ui/sliderScript.h"

#include "engine/core/TypeRegistry.h"

engine::ComponentRef<sliderScript> sliderScript::instance;

void sliderScript::registerType(engine::TypeRegistry& registry) {
    registry.add<sliderScript>("sliderScript");
}

void sliderScript::onCreate() {
    if (!instance) instance = this;
}
