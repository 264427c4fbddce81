// How a computer player that plays by the queue chooses its launches: where
// its side's next sheep goes, and when. The computer's seat asks its strategy
// every frame of a running match and plays the answer as a player's tap on
// that lane, which the rules may refuse as they refuse a player's (the lane
// locked after a launch, the spawn area occupied); so a strategy can never
// launch more often than the side's queue allows.
//
// A strategy reads only what the screen shows: the field, and both sides'
// queues. It owns whatever it remembers between frames; the seat makes a new
// one for every match.
#pragma once

#include <cstddef>
#include <optional>

#include "game/match/MatchState.h"

class ComputerStrategy {
public:
    virtual ~ComputerStrategy() = default;
    // The lane to tap now, as an index into the side's lanes (match.*side.lanes),
    // or none to wait. `gameSeconds` is the match's game time, which only runs
    // forward between two calls.
    virtual std::optional<std::size_t> nextLaunch(const MatchState& match, const MatchState::Side& side,
                                                  double gameSeconds) = 0;
};
