// A lane's waiting sheep: the part of a lane (LineController) that the match
// controller below the lanes reads and clears. Found on a lane object with
// getComponent<LaneState>(); the world hands out its lane generator as
// world.service<LaneState>().
#pragma once

#include <vector>

#include "engine/core/ObjectRef.h"

class LaneState {
public:
    virtual ~LaneState() = default;

    // The lane's waiting sheep; entry 0 is the one a tap launches.
    std::vector<engine::ObjectRef> spawnObj;
    // A waiting sheep was made here and has not been launched yet.
    bool isgenerate = false;
};
