#include "tools/artgen/DesktopIcon.h"

#include "tools/artgen/Flock.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Svg.h"

namespace art {

namespace {

constexpr double kSize = 256;
constexpr double kCorner = 48;
constexpr double kLaneX = 78;
constexpr double kLaneWidth = 100;
// Each sheep's box (a standing sheep is drawn in 100 x 110).
constexpr double kSheepWidth = 100;
constexpr double kSheepHeight = 110;
constexpr double kSheepScale = 0.98;
// Between each sheep's feet and the icon's edge.
constexpr double kEdgeGap = 16;

std::string field() {
    std::string out;
    out += rect(0, 0, kSize, kSize, kCorner, Style{gradientFill("grass"), colour::kLaneBorder, 6, 1});
    out += rect(kLaneX, 10, kLaneWidth, kSize - 20, 16, filled(colour::kLaneLight));
    return out;
}

// A light sheep walking up from the bottom, a dark one coming down to meet it.
std::string sheep() {
    const double w = kSheepWidth * kSheepScale;
    const double h = kSheepHeight * kSheepScale;
    const double x = (kSize - w) / 2;
    std::string out;
    out +=
        halfTurned(kSize, kSize, fitted(kSheepWidth, kSheepHeight, x, kSize - h - kEdgeGap, w, h, standingSheep(2, 3)));
    out += fitted(kSheepWidth, kSheepHeight, x, kSize - h - kEdgeGap, w, h, standingSheep(1, 1));
    return out;
}

}  // namespace

Picture desktopIcon() {
    const std::string defs = linearGradient("grass", true, {{0.0, colour::kGrassLight}, {1.0, colour::kGrassDeep}});
    return {"desktop_icon", kSize, kSize, document(kSize, kSize, field() + sheep(), defs)};
}

}  // namespace art
