// Free-standing icons and signs: the sound switch's icons, the emoji, the
// tutorial hand with its tap ring, and the house ad's close button.
#pragma once

#include <string>

namespace art {

enum class Mood { Laugh, Angry, Cry, Love };

std::string soundIcon(bool on);  // 90 x 90
std::string emoji(Mood mood);    // 120 x 120
// The fingertip is at (46, 12); the scene puts the tap ring there.
std::string hand();         // 120 x 120
std::string tapRing();      // 120 x 120
std::string closeButton();  // 100 x 100

}  // namespace art
