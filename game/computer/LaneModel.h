// A cheap model of one lane's contest, played forward in coarse steps with
// the game's rules reduced to one dimension: walkers go their way at their
// pace; two that meet from either end make a group, which slides towards the
// weaker side at the group speed while the totals differ; a walker that runs
// into a group from behind joins its side's total; a group pushed through an
// end scores the pushing side's points there, and a walker that reaches the
// far end unopposed scores its own.
//
// Its answer is what the lane is worth to the side that reads it: the points
// it scores minus those it concedes within the horizon, plus what a group or
// walker still on the track at the horizon promises. The model holds no
// state between calls; it is a value, cheap to copy.
#pragma once

#include <span>

#include "game/computer/FieldReading.h"

// A sheep that enters the lane later: launched by the side that reads the
// lane (ours) or by the other side, `delay` seconds from now.
struct LaneArrival {
    bool ours = true;
    float delay = 0.0f;
    SheepKindStats kind;
};

class LaneModel {
public:
    LaneModel(float horizonSeconds, float groupSpeed) : horizon_(horizonSeconds), groupSpeed_(groupSpeed) {}

    // Our points minus theirs from this lane, with the arrivals added.
    float outlook(const LaneView& lane, std::span<const LaneArrival> arrivals) const;

private:
    float horizon_;
    float groupSpeed_;
};
