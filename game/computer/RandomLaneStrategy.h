// The simplest computer that plays by the queue: once its queue is ready and
// at least `interval` seconds have passed since its last pick, it taps a
// lane drawn at random among those whose spawn point is free. With an
// interval of 4.5 s this is the first computer's rule (a random free lane
// every 4.5 s) for a side that has a queue.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Random.h"
#include "game/computer/ComputerStrategy.h"

class RandomLaneStrategy : public ComputerStrategy {
public:
    RandomLaneStrategy(std::uint64_t seed, double interval);

    std::optional<std::size_t> nextLaunch(const MatchState& match, const MatchState::Side& side,
                                          double gameSeconds) override;

private:
    engine::Random dice_;
    double interval_;
    std::optional<double> lastPick_;
};
