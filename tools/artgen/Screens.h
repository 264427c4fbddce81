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
// A cream card with a band along its top, `band` high, in side 1's blue or
// side 2's red, for the screens' titles and names.
std::string panelCard(double w, double h, double band, int side);

}  // namespace art
