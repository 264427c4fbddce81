// Whole screens and overlays: the home screen's meadow, the house ad's
// card for this game and the toast's pill.
#pragma once

#include <string>

namespace art {

std::string homeBackground();  // 1080 x 1920
// Leaves two plain bands for the text the engine draws over it: the title
// centred 340 below the top edge, and the call to act 1600 below it.
std::string houseAd();  // 1080 x 1920
std::string toast();    // 600 x 120

}  // namespace art
