#include "engine/physics/BoxCollider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void BoxCollider::onAttached() {
    body_ = object().getComponent<Body>();
    world().physics().track(*this);
}

}  // namespace engine
