// The field's small answers: the badge a refused tap raises at its lane's
// end (a dark disc with an hourglass, and the gold ring the game fills as
// the side's refill runs), and the plate of a pushing group's total.
#pragma once

#include <string>

namespace art {

std::string waitBadge();   // 84 x 84
std::string waitRing();    // 84 x 84, filled round by the game
std::string totalPlate();  // 64 x 44, white, tinted by the game

}  // namespace art
