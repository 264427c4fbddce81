/*
 * Checks the input delay worked out from a measured round trip against a table that covers the
 * lower clamp, the rounding, the upper clamp and input that is not a usable number.
 */
#include "engine/net/InputDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using engine::net::inputDelayFrames;

// The rows fit 60 frames a second with rounding up: 33.3 ms halves to 16.65 ms, just under one
// frame, giving 1 + 1 = 2, while 33.4 ms spills into a second frame and gives 3.
TEST(InputDelayTest, HalfTheRoundTripInFramesPlusOneWithinTwoAndTwelve) {
    // Round trip in ms, frames.
    const std::vector<std::pair<double, int>> cases = {{0.0, 2},
                                                       {1.0, 2},
                                                       {33.3, 2},
                                                       {33.4, 3},
                                                       {100.0, 4},
                                                       {200.0, 7},
                                                       {340.0, 12},
                                                       {366.0, 12},
                                                       {5000.0, 12},
                                                       {-5.0, 2},
                                                       {std::numeric_limits<double>::quiet_NaN(), 2},
                                                       {std::numeric_limits<double>::infinity(), 12}};
    for (const auto& [roundTrip, frames] : cases) EXPECT_EQ(inputDelayFrames(roundTrip), frames) << roundTrip;
}

}  // namespace
