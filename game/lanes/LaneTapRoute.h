// Where a tap on a lane goes before it plays. In an online match this
// device's taps travel to the other device first and play later, on both at
// the same frame; the online match provides the route to its world
// (world.service<LaneTapRoute>()), and a lane asks it first.
#pragma once

#include "engine/core/ObjectRef.h"
#include "game/match/MatchState.h"

class LaneTapRoute {
public:
    virtual ~LaneTapRoute() = default;
    // Whether the route takes the tap on the side's lane now (the lane then
    // only lights up); false plays it at once, as offline.
    virtual bool takesTaps() const = 0;
    // The tap, when takesTaps(): true when it was this device's to make.
    virtual bool routeTap(const MatchState::Side& side, const engine::ObjectRef& lane) = 0;
    // Whether a tap on the side's lanes, when takesTaps(), is this device's
    // to make (and so to answer on this device when the match refuses it).
    virtual bool ownsTaps(const MatchState::Side& side) const = 0;
};
