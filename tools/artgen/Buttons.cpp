/*
 * Builds the SVG text of the game's buttons by joining strings, with no state kept between calls.
 * Each public function starts from a raised base, lays an icon over it if there is one, and wraps
 * the result in a document of the button's size. Icons are drawn in a 100 x 100 box and scaled
 * into place, so one drawing serves every button size. SVG paints later elements over earlier
 * ones, so the order in which parts are appended decides what covers what.
 */
#include "tools/artgen/Buttons.h"

#include "tools/artgen/Palette.h"
#include "tools/artgen/Shapes.h"
#include "tools/artgen/Svg.h"

namespace art {

namespace {

constexpr const char* kLip = "#e8b73c";
constexpr const char* kEdge = "#b58a2c";

const char* badgeColour(ButtonIcon icon) {
    switch (icon) {
        case ButtonIcon::Computer:
        case ButtonIcon::Home:
            return colour::kBlue;
        case ButtonIcon::TwoPlayers:
        case ButtonIcon::No:
            return colour::kRed;
        case ButtonIcon::Online:
        case ButtonIcon::Play:
        case ButtonIcon::Yes:
        case ButtonIcon::Replay:
            return colour::kGreen;
        // Pause, Star, Share and None land here. A new icon falls through to gold as well unless
        // it gets its own case.
        default:
            return colour::kGold;
    }
}

// A small sheep face for the two players' badge.
std::string tinyFace(double cx, double cy, double r, const char* wool, const char* face, const char* edge) {
    // Every offset and radius is a share of r, so the face scales as a whole; only the outline
    // widths are fixed. The wool goes first so that the face covers its lower part, and the eyes
    // and muzzle come last.
    std::string out;
    out += cloudOf({{cx - r * 0.55, cy - r * 0.55, r * 0.5},
                    {cx, cy - r * 0.8, r * 0.55},
                    {cx + r * 0.55, cy - r * 0.55, r * 0.5}},
                   wool, edge, 2);
    out += ellipse(cx, cy + r * 0.1, r * 0.72, r * 0.85, outlined(face, edge, 2.5));
    out += circle(cx - r * 0.3, cy, r * 0.16, filled(colour::kInk));
    out += circle(cx + r * 0.3, cy, r * 0.16, filled(colour::kInk));
    out += ellipse(cx, cy + r * 0.5, r * 0.22, r * 0.12, filled(edge));
    return out;
}

// A globe of meridians and parallels: play with someone far away.
std::string globeIcon(const char* ink) {
    std::string out = circle(50, 50, 34, stroked(ink, 6));
    out += ellipse(50, 50, 14, 34, stroked(ink, 5));
    out += line(16, 50, 84, 50, stroked(ink, 5));
    // The two curves bend towards the equator: the upper one runs from y 32 down to 36 at its
    // middle, the lower from 68 up to 64.
    out += path("M22 32 Q50 40 78 32", stroked(ink, 4));
    out += path("M22 68 Q50 60 78 68", stroked(ink, 4));
    return out;
}

// The icon in a 100 x 100 box, white on the badge.
std::string iconArt(ButtonIcon icon) {
    const char* white = colour::kWhite;
    switch (icon) {
        case ButtonIcon::Computer: {
            std::string out = rect(16, 20, 68, 48, 8, outlined(white, white, 4));
            out += rect(24, 28, 52, 32, 4, filled(colour::kBlueDeep));
            out += circle(40, 42, 4, filled(white)) + circle(60, 42, 4, filled(white));
            out += path("M40 51 Q50 57 60 51", stroked(white, 3.5));
            // The stand starts at y 68, where the screen's frame ends (20 + 48), and runs 2 units
            // into the foot at 76, so no gap shows.
            out += rect(42, 68, 16, 10, 0, filled(white));
            out += rect(30, 76, 40, 8, 4, filled(white));
            return out;
        }
        case ButtonIcon::TwoPlayers:
            // The faces overlap slightly around x 50; the dark one is appended second and so lies
            // in front.
            return tinyFace(32, 56, 22, "#fbf7ee", "#f2d4b8", "#c29a7a") +
                   tinyFace(68, 56, 22, "#3d3a44", "#2a2730", "#15131a");
        case ButtonIcon::Play:
            return playIcon(white);
        case ButtonIcon::Home:
            return homeIcon(white, colour::kBlue);
        case ButtonIcon::Replay:
            return replayIcon(white);
        case ButtonIcon::Yes:
            return checkIcon(white);
        case ButtonIcon::No:
            return crossIcon(white, 14);
        case ButtonIcon::Pause:
            return pauseIcon(colour::kInk);
        case ButtonIcon::Star:
            return starIcon(colour::kGold, colour::kGoldDeep);
        case ButtonIcon::Share:
            return shareIcon(colour::kBlue);
        case ButtonIcon::Online:
            return globeIcon(white);
        case ButtonIcon::None:
            break;
    }
    return "";
}

std::string badge(double cx, double cy, double r, ButtonIcon icon) {
    const char* fill = badgeColour(icon);
    std::string out = circle(cx, cy, r, filled(fill));
    // A 3-wide stroke centred 1.5 inside the radius has its outer edge exactly on the badge's rim,
    // so the shading does not widen it.
    out += circle(cx, cy, r - 1.5, stroked("#000000", 3, 0.15));
    // The icon's box has a side of 1.6 r and is centred on the badge: for r 45 it is 72 wide and
    // starts 36 left of the centre.
    out += fitted(100, 100, cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6, iconArt(icon));
    return out;
}

}  // namespace

std::string captionButton(double w, double h, ButtonIcon icon, bool stacked) {
    std::string out = buttonBase(w, h, h * 0.3, colour::kCream, kLip, kEdge);
    // The lowest 8% of the height is left out of the centring, so the badge sits a little above
    // the true middle: at y 69 on a button 150 high, not 75.
    const double faceMiddle = (h - h * 0.08) / 2.0;
    if (icon != ButtonIcon::None) {
        if (stacked) {
            // On a button 140 high this gives a centre at y 42 and a radius of 28, so the badge
            // ends at y 70 and the lower half stays free for the caption.
            out += badge(w / 2.0, h * 0.3, h * 0.2, icon);
        } else {
            const double r = h * 0.3;
            // Adding r to 16 keeps the left margin at 16 whatever the height; at h 150 the badge
            // spans x 16 to 106.
            out += badge(16.0 + r, faceMiddle, r, icon);
        }
    }
    return document(w, h, out);
}

std::string roundButton(double size, ButtonIcon icon) {
    std::string out = roundButtonBase(size, colour::kCream, kLip, kEdge);
    if (icon != ButtonIcon::None) {
        const double face = size * 0.6;
        // As with the caption button, the centre is raised, here by leaving out 6% of the size:
        // 61.1 instead of 65 on a 130 button, with an icon box 78 wide.
        const double c = (size - size * 0.06) / 2.0;
        out += fitted(100, 100, c - face / 2.0, c - face / 2.0, face, face, iconArt(icon));
    }
    return document(size, size, out);
}

// A corner radius of half the height makes both ends full half circles. The two states share one
// shape and differ just in colours and light band, so one can replace the other in place.
std::string choicePill(double w, double h, bool chosen) {
    // A fainter light band on blue, so the white caption over it stays crisp.
    const std::string base = chosen
                                 ? buttonBase(w, h, h / 2.0, colour::kBlue, colour::kBlueDeep, colour::kBlueDeep, 0.2)
                                 : buttonBase(w, h, h / 2.0, colour::kCream, kLip, kEdge);
    return document(w, h, base);
}

}  // namespace art
