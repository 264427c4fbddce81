// Whole screens and overlays: the home screen's meadow, the house ad's
// card for this game and the toast's pill.
#pragma once

#include <string>

namespace art {

std::string homeBackground();  // kReachWidth x kReachHeight (Field.h)
// Leaves plain bands for the text the house ad draws over it: a blue band
// 290..640 below the top edge for the white title and line, and a gold pill
// centred 1600 below it for the dark call to tap; the top right corner stays
// clear for the close button.
std::string houseAd();  // 1080 x 1920
std::string toast();    // 600 x 120
// A cream card with a band along its top, `band` high, in side 1's blue or
// side 2's red, for the screens' titles and names.
std::string panelCard(double w, double h, double band, int side);

}  // namespace art
