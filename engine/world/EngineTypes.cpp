/*
 * Fills a registry by calling the UI and physics modules' own registration functions.
 */
#include "engine/world/EngineTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void registerEngineTypes(TypeRegistry& registry) {
    registerUiTypes(registry);
    registerPhysicsTypes(registry);
}

}  // namespace engine
