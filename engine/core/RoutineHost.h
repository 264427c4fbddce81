// Where a behaviour's routines run. Core declares it so that a behaviour can
// start and stop its routines without knowing the scheduler above core that
// implements it; the frame loop that owns the scheduler lends it to its
// scene graph (SceneGraph::setRoutineHost).
#pragma once

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

class RoutineHost {
public:
    // Runs the routine's first segment at once and keeps it if it waits.
    virtual void start(Behaviour& owner, Routine routine) = 0;
    // Ends every routine of the owner; safe from inside one of them.
    virtual void stopAll(const Behaviour& owner) = 0;

    virtual ~RoutineHost() = default;
};

}  // namespace engine
