// Collision and trigger detection among box colliders. Nothing is simulated:
// transforms are authoritative and nothing is pushed apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class BoxCollider;
class SceneGraph;

// Each step (the world calls step once per fixed step of game time):
//   1. every collider that takes part (enabled, on a shown object; see
//      BoxCollider) gets its world box from the current transforms;
//   2. boxes that overlap are paired; overlap is strict, so boxes that only
//      share an edge do not touch. Two colliders of one object never pair,
//      and a pair counts only when at least one collider belongs to a
//      Dynamic body (Body);
//   3. the pairs are compared with the previous step's. A new pair of two
//      solid colliders is a contact begin; a pair with a trigger in it
//      reports trigger begin when new, trigger continue on every later step
//      it lasts, and trigger end at the first step it is gone;
//   4. the events are delivered after detection, ordered by the pair's
//      (lower collider id, higher collider id). Each event goes first to
//      the object of the lower-id collider, then to the other: every
//      Behaviour of the object, in component order. The second call sees
//      what the first changed. Handlers may create, destroy and reparent
//      objects; new colliders take part from the next step.
//
// How pairs end:
//   - a collider disabled, or an object hidden, while in a trigger pair:
//     trigger end to both sides at the next step;
//   - a Body switched away from Dynamic so that the pair no longer counts:
//     the same;
//   - an object freed while in a trigger pair: trigger end to the surviving
//     side only, whose TriggerContact names no other collider or object.
//     An object that is only destroy-pending still takes part and still
//     receives its events until it is freed at the end of the frame;
//   - a solid pair reports nothing when it ends; if it comes back later it
//     begins again;
//   - a pair whose trigger flag changes while it lasts ends as what it was
//     and begins as what it is (trigger end then contact begin, or trigger
//     begin).
//
// The physics world keeps no pointer that can dangle: it tracks colliders
// through their objects' liveness cells and drops freed ones at the next step.
class PhysicsWorld {
public:
    // Events go to behaviours of the graph, which must outlive this.
    explicit PhysicsWorld(SceneGraph& graph);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: detect, then deliver the step's events. Not to be
    // called from inside an event handler.
    void step(double seconds);

    // Whether the two colliders' boxes of the latest step overlap (strictly).
    // Any body types count. False when either collider is disabled or its
    // object hidden now, or when either took no part in the latest step.
    bool touching(const BoxCollider& a, const BoxCollider& b) const;

    // Colliders tracked: the live ones, plus those freed since the last step.
    std::size_t colliderCount() const;

private:
    friend class BoxCollider;
    void track(BoxCollider& collider);

    struct State;
    SceneGraph& graph_;
    std::unique_ptr<State> state_;
};

}  // namespace engine
