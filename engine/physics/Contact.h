// What a behaviour learns about a contact or a trigger overlap.
#pragma once

#include "engine/core/ObjectRef.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

// Seen from the object that receives the call. The other side's references
// read as none when its object was freed before the event (a trigger end
// after the other object was destroyed).
struct Contact {
    ComponentRef<BoxCollider> collider;       // this object's collider
    ComponentRef<BoxCollider> otherCollider;  // the collider it met
    ObjectRef otherObject;                    // the object of otherCollider
};

// The same for trigger overlaps: a pair in which at least one collider is a
// trigger.
struct TriggerContact : Contact {};

}  // namespace engine
