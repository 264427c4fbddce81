/*
 * Maps Easy to random picks spaced 4.5 s apart and passes any other level on to FieldStrategy; the
 * caller owns the returned strategy.
 */
#include "game/computer/StrategyFactory.h"

#include "game/computer/FieldStrategy.h"
#include "game/computer/RandomLaneStrategy.h"

namespace {

// The first computer's wait between two launches.
constexpr double kEasySeconds = 4.5;

}  // namespace

std::unique_ptr<ComputerStrategy> makeComputerStrategy(ComputerLevel level, std::uint64_t seed) {
    if (level == ComputerLevel::easy) return std::make_unique<RandomLaneStrategy>(seed, kEasySeconds);
    return std::make_unique<FieldStrategy>(level, seed);
}
