/*
 * Links a newly attached collider to a body already on its object and enters it in the scene's
 * PhysicsWorld.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/SceneGraph.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void BoxCollider::onAttached() {
    body_ = object().getComponent<Body>();
    scene().module<PhysicsWorld>().track(*this);
}

}  // namespace engine
