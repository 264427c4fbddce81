/*
 * Carries a strategy's answer to the lane it names, and ends the turn without a tap as soon as a
 * condition on the way fails.
 */
#include "game/computer/ComputerSeat.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/world/World.h"
#include "game/lanes/LaneState.h"

ComputerSeat::ComputerSeat(const MatchState::Side& side, std::unique_ptr<ComputerStrategy> strategy)
    : side_(side), strategy_(std::move(strategy)) {}

bool ComputerSeat::playFrame(MatchState& match, engine::World& world) {
    if (strategy_ == nullptr || match.IsGameover || world.timeScale() == 0.0) return false;
    const std::optional<std::size_t> pick = strategy_->nextLaunch(match, side_, world.gameTime());
    const std::vector<engine::ObjectRef>& lanes = match.*side_.lanes;
    // The strategy has already been asked here, so it may have noted as made a tap that the lock
    // now drops. The index is checked before it is used.
    if (!pick || *pick >= lanes.size() || match.*side_.lanesLocked) return false;
    const engine::ObjectRef& lane = lanes[*pick];
    LaneState* controller = lane ? lane->getComponent<LaneState>() : nullptr;
    if (controller == nullptr) return false;
    controller->ApplyTap(side_, lane);
    return true;
}
