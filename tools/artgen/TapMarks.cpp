#include "tools/artgen/TapMarks.h"

#include "tools/artgen/Palette.h"
#include "tools/artgen/Svg.h"

namespace art {

std::string waitBadge() {
    Style disc = outlined(colour::kInk, colour::kWhite, 3);
    disc.opacity = 0.85;
    std::string out = circle(42, 42, 30, disc);
    // An hourglass: wait, the next sheep is coming.
    const Style glass = outlined(colour::kCream, colour::kCreamEdge, 2);
    out += polygon({{30, 26}, {54, 26}, {42, 42}}, glass);
    out += polygon({{42, 42}, {54, 58}, {30, 58}}, glass);
    out += polygon({{36, 54}, {48, 54}, {42, 47}}, filled(colour::kGold));
    out += line(28, 25, 56, 25, stroked(colour::kWhite, 3));
    out += line(28, 59, 56, 59, stroked(colour::kWhite, 3));
    return document(84, 84, out);
}

std::string waitRing() {
    std::string out = circle(42, 42, 36, stroked(colour::kGoldDeep, 9));
    out += circle(42, 42, 36, stroked(colour::kGold, 5));
    return document(84, 84, out);
}

std::string totalPlate() {
    // White with a grey edge, like the chevrons, so the side's tint gives a
    // bright plate with a deep edge.
    return document(64, 44, rect(2, 2, 60, 40, 20, outlined(colour::kWhite, "#555555", 3)));
}

}  // namespace art
