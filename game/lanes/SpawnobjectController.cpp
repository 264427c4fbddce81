/*
 * Ties a spawn point to its parent object at start and resets its contact flags when a trigger
 * pair ends with no live object on the other side.
 */
#include "game/lanes/SpawnobjectController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Contact.h"
#include "engine/world/World.h"

void SpawnobjectController::registerType(engine::TypeRegistry& registry) {
    registry.add<SpawnobjectController>("SpawnobjectController")
        .field("IsTouching", &SpawnobjectController::IsTouching)
        .field("IsColidedParentNotSame", &SpawnobjectController::IsColidedParentNotSame)
        .field("parentName", &SpawnobjectController::parentName);
}

void SpawnobjectController::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
}

void SpawnobjectController::onStart() {
    parent = object().parent();
}

void SpawnobjectController::onTriggerEnd(const engine::TriggerContact& trigger) {
    if (trigger.otherObject) return;  // a live sheep clears the flags in its own handler
    // Left set after a sheep is freed, this flag would keep the lane counted as occupied, and taps
    // on it would be refused.
    IsTouching = false;
    IsColidedParentNotSame = false;
}
