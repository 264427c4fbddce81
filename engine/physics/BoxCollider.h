// A box-shaped collision shape on a scene object.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Body;

// The box spans offset ± size / 2 in the object's local space (local units,
// so a parent's scale applies). Each physics step maps it through the
// object's localToWorld and takes the axis-aligned bounds of the result in
// x and y: a rotated box grows to the box around it. A negative size counts
// as its absolute value.
//
// A collider takes part in a step while it is enabled and its object is
// shown (so never on a template). The physics world tracks it from the
// moment it sits on a live object until its object is freed.
class BoxCollider final : public Component {
public:
    Vec2 size{1.0f, 1.0f};
    Vec2 offset{0.0f, 0.0f};
    // A trigger reports overlaps (begin, continue, end) instead of contacts.
    bool isTrigger = false;
    bool enabled = true;

    // Creation order among colliders, from 1; 0 for a collider on a template.
    // Fixes the order in which events are delivered.
    std::uint64_t id() const { return id_; }
    // The Body on the same object, or nullptr: then the collider is static.
    Body* body() const { return body_; }

protected:
    void onAttached() override;

private:
    friend class PhysicsWorld;
    friend class Body;

    std::uint64_t id_ = 0;
    Body* body_ = nullptr;  // lives as long as this collider: same object
    // The world box of the latest step this collider took part in.
    Vec2 boxMin_{0.0f};
    Vec2 boxMax_{0.0f};
    std::uint64_t lastStep_ = 0;
    std::uint32_t sweepSlot_ = 0;  // place in that step's sorted order
};

}  // namespace engine
