#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"

namespace engine {
void registerPhysicsTypes(TypeRegistry& /*registry*/) {}
}  // namespace engine
