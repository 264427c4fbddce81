// The sheep: wool bodies, legs, heads and lowered heads for both sides and
// all four kinds, and the home screen's figures. Side 1's sheep walk up
// the screen; side 2's pictures are side 1's turned half a turn, in dark
// wool, so that they face down.
#pragma once

#include <array>
#include <string>

namespace art {

inline constexpr int kKinds = 4;
// Each kind's size in layout units: the game draws its parts at fractions
// of it (body 1 x 0.7, legs 0.8 x 0.3, head 0.6 x 0.6).
inline constexpr std::array<double, kKinds> kSheepSizes{90, 110, 130, 150};

// side is 1 or 2; kind 0 (lamb) to 3 (big ram).
std::string sheepBody(int side);                          // 100 x 70
std::string sheepLegs(int side);                          // 80 x 30
std::string sheepHead(int side, int kind, bool lowered);  // 100 x 100
std::string homeFigure(int index);                        // 240 x 240
// A whole upright sheep as the game stacks its parts, in a 100 x 110 box
// (elements only, for other pictures to place).
std::string standingSheep(int side, int kind);

}  // namespace art
