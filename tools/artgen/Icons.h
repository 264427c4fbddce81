// Free-standing icons and signs: the sound switch's icons, the emoji, the
// tutorial hand with its tap ring, and the house ad's close button.
#pragma once

#include <string>

namespace art {

enum class Mood { Laugh, Angry, Cry, Love };

std::string soundIcon(bool on);  // 90 x 90
std::string emoji(Mood mood);    // 120 x 120
std::string hand();              // 120 x 120, the fingertip at (kHandTipX, kHandTipY)
std::string tapRing();           // 120 x 120
std::string closeButton();       // 100 x 100

inline constexpr double kHandTipX = 46.0;
inline constexpr double kHandTipY = 12.0;

}  // namespace art
