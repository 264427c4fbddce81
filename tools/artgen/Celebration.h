// The win screen's celebration: the cheering flock's sheep, one picture a
// side in its own wool, and the confetti's pieces, drawn white for the game
// to tint each piece its own colour.
#pragma once

#include <string>

namespace art {

std::string cheeringSheep(int side);  // 100 x 110
std::string confettiStrip();          // 28 x 14
std::string confettiCurl();           // 22 x 22

}  // namespace art
