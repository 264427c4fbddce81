// A lane's waiting sheep, and its tap under the match's rules: the part of a
// lane (LineController) that the match controller below the lanes reads and
// clears, and that a computer's seat taps. Found on a lane object with
// getComponent<LaneState>(); the world hands out its lane generator as
// world.service<LaneState>().
#pragma once

#include <vector>

#include "engine/core/ObjectRef.h"
#include "game/match/MatchState.h"

class LaneState {
public:
    virtual ~LaneState() = default;

    // What a tap on the lane `lane` (this one) does to the match for `side`,
    // without what only a person's tap shows. Call it on the lane's own part.
    virtual void ApplyTap(const MatchState::Side& side, const engine::ObjectRef& lane) = 0;

    // The lane's waiting sheep; entry 0 is the one a tap launches.
    std::vector<engine::ObjectRef> spawnObj;
    // A waiting sheep was made here and has not been launched yet.
    bool isgenerate = false;
};
