#pragma once

namespace engine {
class TypeRegistry;
// Registers BoxCollider and Body.
void registerPhysicsTypes(TypeRegistry& registry);
}  // namespace engine
