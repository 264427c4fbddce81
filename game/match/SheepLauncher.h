// What a side's queue asks of the match it feeds: a waiting sheep of the
// side's next kind in a lane, and the launch of a waiting sheep. The match
// controller is the launcher, and provides itself to its world as one
// (world.service<SheepLauncher>()).
#pragma once

#include "engine/core/ObjectRef.h"
#include "game/match/MatchState.h"

class SheepLauncher {
public:
    virtual void GenerateSheep(const MatchState::Side& side, const engine::ObjectRef& lane) = 0;
    virtual void LoadedSheepMoving(engine::ObjectRef sheep, engine::ObjectRef lane) = 0;

protected:
    ~SheepLauncher() = default;
};
