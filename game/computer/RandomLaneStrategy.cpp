/*
 * Picks a launch lane in three gates: the side's queue must be ready, the interval since the last
 * pick must have passed, and at least one spawn point must be untouched.
 */
#include "game/computer/RandomLaneStrategy.h"

#include <vector>

#include "game/lanes/SpawnobjectController.h"
#include "game/match/MatchObjects.h"

namespace {

bool spawnPointFree(const engine::ObjectRef& lane) {
    const SpawnobjectController* spawn = match_objects::spawnPointOf(lane.get());
    return spawn != nullptr && !spawn->IsTouching;
}

}  // namespace

RandomLaneStrategy::RandomLaneStrategy(std::uint64_t seed, double interval) : dice_(seed), interval_(interval) {}

std::optional<std::size_t> RandomLaneStrategy::nextLaunch(const MatchState& match, const MatchState::Side& side,
                                                          double gameSeconds) {
    // An empty lastPick_ skips the wait, so the first pick needs only a ready queue.
    if (!(match.*side.queueReady) || (lastPick_ && gameSeconds - *lastPick_ < interval_)) return std::nullopt;
    const std::vector<engine::ObjectRef>& lanes = match.*side.lanes;
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (spawnPointFree(lanes[i])) free.push_back(i);
    }
    if (free.empty()) return std::nullopt;
    // Set only once a lane is found, so a fully blocked side can retry on the next call.
    lastPick_ = gameSeconds;
    // The draw indexes free, not lanes: with lanes 0 and 2 free, drawing 1 returns lane 2.
    return free[static_cast<std::size_t>(dice_.Range(0, static_cast<int>(free.size())))];
}
