// The strategy that plays a computer level by the queue, seeded so that a
// match's seed replays it. A level is added here and in ComputerLevel.h; the
// match only asks for it. Easy's strategy is the first computer's rule for
// a side with a queue; side 2 at Easy in a match against the computer keeps
// the first computer's own cycle (GameController::GeneratePlayer2Sheep).
#pragma once

#include <cstdint>
#include <memory>

#include "game/computer/ComputerStrategy.h"
#include "game/match/ComputerLevel.h"

std::unique_ptr<ComputerStrategy> makeComputerStrategy(ComputerLevel level, std::uint64_t seed);
