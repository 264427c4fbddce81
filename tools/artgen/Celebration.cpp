#include "tools/artgen/Celebration.h"

#include "tools/artgen/Flock.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Svg.h"

namespace art {

std::string cheeringSheep(int side) {
    // The sheep the home screen stands on the meadow, a ewe of the side's
    // wool (side 2's dark fleece reads as the rams' side).
    return document(100, 110, standingSheep(side, side == 2 ? 3 : 1));
}

std::string confettiStrip() {
    // A paper strip with a fold across it, so a turning piece catches light.
    std::string out = rect(1, 1, 26, 12, 3, filled(colour::kWhite));
    out += rect(12, 1, 4, 12, 0, filled("#000000", 0.12));
    return document(28, 14, out);
}

std::string confettiCurl() {
    return document(22, 22, path("M3 15 Q7 3 11 11 T19 7", stroked(colour::kWhite, 4.5)));
}

}  // namespace art
