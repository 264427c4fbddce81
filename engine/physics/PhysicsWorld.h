// Collision and trigger detection (no dynamics: transforms are authoritative).
#pragma once

namespace engine {

class World;

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    // One fixed step: detect, then deliver the step's events.
    void step(double seconds);

private:
    World& world_;
};

}  // namespace engine
