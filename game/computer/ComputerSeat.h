// A computer in a player's seat: it plays one side of a match by that side's
// queue, with a strategy that chooses the lanes. Every frame of a running
// match it asks the strategy and plays the answer as a tap on that lane,
// through the lanes' own tap path, so the queue, the refill, the spawn point
// and the no-space rules hold for it as for a player; a tap while the side's
// lanes are locked after a launch is dropped, as a press on a locked lane is.
//
// The seat owns its strategy, and is made afresh for every match: whoever
// owns the seat drops it at the match's reset. Call playFrame() once a frame
// with the world's match state and its world.
#pragma once

#include <cstddef>
#include <memory>

#include "game/computer/ComputerStrategy.h"
#include "game/match/MatchState.h"

namespace engine {
class World;
}

class ComputerSeat {
public:
    ComputerSeat(const MatchState::Side& side, std::unique_ptr<ComputerStrategy> strategy);

    // Asks the strategy and taps its lane; true when a tap was played. It
    // asks nothing while the match is over or the game paused.
    bool playFrame(MatchState& match, engine::World& world);

    const MatchState::Side& side() const { return side_; }

private:
    const MatchState::Side& side_;
    std::unique_ptr<ComputerStrategy> strategy_;
};
