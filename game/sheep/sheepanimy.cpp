/*
 * Registers a behaviour type that adds no fields or callbacks.
 */
#include "game/sheep/sheepanimy.h"

#include "engine/core/TypeRegistry.h"

void sheepanimy::registerType(engine::TypeRegistry& registry) {
    registry.add<sheepanimy>("sheepanimy");
}
