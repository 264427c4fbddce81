#include "tools/artgen/MusicIcon.h"

#include "tools/artgen/Palette.h"
#include "tools/artgen/Svg.h"

namespace art {

std::string musicIcon(bool on) {
    const std::string ink = colour::kInk;
    // Two note heads on stems, joined by a beam, in a 100 x 100 box.
    std::string out = ellipse(30, 74, 13, 10, filled(ink));
    out += ellipse(72, 66, 13, 10, filled(ink));
    out += line(41, 72, 41, 24, stroked(ink, 7));
    out += line(83, 64, 83, 16, stroked(ink, 7));
    out += path("M38 22 L86 12 L86 26 L38 36 Z", filled(ink));
    if (!on) out += line(14, 14, 88, 88, stroked(colour::kRed, 9));
    return document(90, 90, fitted(100, 100, 5, 5, 80, 80, out));
}

}  // namespace art
