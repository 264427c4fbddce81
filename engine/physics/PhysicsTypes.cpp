#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider")
        .field("size", &BoxCollider::size)
        .field("offset", &BoxCollider::offset)
        .field("isTrigger", &BoxCollider::isTrigger)
        .field("enabled", &BoxCollider::enabled);
    // "bodyType" is the same field under a name a scene file can use: there a
    // component's "type" key names the component type.
    registry.add<Body>("Body").field("type", &Body::type).field("bodyType", &Body::type);
}

}  // namespace engine
