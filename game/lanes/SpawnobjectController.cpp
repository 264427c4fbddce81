#include "game/lanes/SpawnobjectController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

engine::ComponentRef<SpawnobjectController> SpawnobjectController::instance;

void SpawnobjectController::registerType(engine::TypeRegistry& registry) {
    registry.add<SpawnobjectController>("SpawnobjectController")
        .field("IsTouching", &SpawnobjectController::IsTouching)
        .field("IsColidedParentNotSame", &SpawnobjectController::IsColidedParentNotSame)
        .field("parentName", &SpawnobjectController::parentName);
}

void SpawnobjectController::onCreate() {
    if (!instance) instance = this;
}

void SpawnobjectController::onStart() {
    parent = object().parent();
}
