/*
 * Turns sizes and colours into reusable SVG fragments. The fragments carry no document wrapper, so
 * callers can place them with a transform and combine them. Raised looks come from drawing the
 * same shape twice, darker and lower first, and outlines around merged shapes come from painting
 * strokes before fills. Many icons are stroked in their own fill colour, which thickens them and
 * rounds their corners through the round joins that Svg.cpp writes.
 */
#include "tools/artgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/artgen/Svg.h"

namespace art {

std::string cloudOf(const std::vector<Disc>& discs, const std::string& fill, const std::string& outline,
                    double outlineWidth) {
    std::string out;
    // A stroke is centred on its circle, so doubling the width leaves the wanted part outside: for
    // r = 30 and width 3 this pass reaches 33 and the fill below covers up to 30. The two loops
    // must stay separate, or a later disc's outline would cut across an earlier disc.
    for (const Disc& d : discs) out += circle(d.cx, d.cy, d.r, outlined(outline, outline, 2.0 * outlineWidth));
    for (const Disc& d : discs) out += circle(d.cx, d.cy, d.r, filled(fill));
    return out;
}

std::vector<Disc> ringOfDiscs(double cx, double cy, double rx, double ry, int count, double r, double wobble) {
    std::vector<Disc> discs;
    for (int i = 0; i < count; ++i) {
        // Starts at the right and runs clockwise, as y grows downwards. Sizes alternate: r = 10
        // with wobble 1 gives 11, 9, 11 and so on. An odd count puts two large discs side by side
        // where the ring closes.
        const double a = 2.0 * std::numbers::pi * i / count;
        const double size = r + (i % 2 == 0 ? wobble : -wobble);
        discs.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a), size});
    }
    // The middle, so the ring reads as one fleece.
    discs.push_back({cx, cy, std::min(rx, ry) + r * 0.6});
    // Two more discs halfway out to each side fill a wide ellipse that the middle one cannot span.
    // With rx = 30, ry = 20 and r = 10 the middle has radius 26 and these have 24 at 15 either
    // side. The result holds count + 3 discs.
    for (double dx : {-0.5, 0.5}) discs.push_back({cx + dx * rx, cy, std::min(rx, ry) + r * 0.4});
    return discs;
}

std::string buttonBase(double w, double h, double radius, const std::string& face, const std::string& lip,
                       const std::string& outline, double gloss) {
    const double edge = 4.0;
    const double lipDepth = h * 0.08;
    const double x = edge;
    const double y = edge;
    const double fw = w - 2.0 * edge;
    // Face and lip have the same size and the lip sits lipDepth lower, so the face gives up that
    // height. For h = 100 the lip depth is 8, the face runs from 4 to 88 and the lip ends at 96,
    // leaving room for the stroke's outer half.
    const double fh = h - 2.0 * edge - lipDepth;
    // Capped because the face is shorter than the button: a caller passing h / 2 = 50 gets 42
    // here, still an exact pill.
    const double r = std::min(radius, fh / 2.0);
    std::string out;
    out += rect(x, y + lipDepth, fw, fh, r, outlined(lip, outline, edge));
    out += rect(x, y, fw, fh, r, outlined(face, outline, edge));
    // The light band: a narrow translucent pill along the top.
    out += rect(x + r * 0.6 + 6.0, y + 6.0, fw - 2.0 * (r * 0.6 + 6.0), fh * 0.22, fh * 0.11, filled("#ffffff", gloss));
    return out;
}

std::string roundButtonBase(double size, const std::string& face, const std::string& lip, const std::string& outline) {
    const double edge = 4.0;
    const double lipDepth = size * 0.06;
    // The diameter leaves room for both edges and the lip: size 100 gives r = 43 and c = 47, so
    // the face spans 4 to 90 from the top and the lip ends at 96.
    const double r = (size - 2.0 * edge - lipDepth) / 2.0;
    const double c = edge + r;
    std::string out;
    out += circle(c + 0.0, c + lipDepth, r, outlined(lip, outline, edge));
    out += circle(c, c, r, outlined(face, outline, edge));
    out += ellipse(c, c - r * 0.62, r * 0.55, r * 0.2, filled("#ffffff", 0.45));
    return out;
}

std::string pauseIcon(const std::string& ink) {
    return rect(28, 22, 16, 56, 6, filled(ink)) + rect(56, 22, 16, 56, 6, filled(ink));
}

std::string playIcon(const std::string& ink) {
    // The 10 wide stroke grows the triangle by 5 and rounds its corners, so the icon covers 29 to
    // 83 across.
    return path("M34 22 L78 50 L34 78 Z", outlined(ink, ink, 10));
}

std::string homeIcon(const std::string& ink, const std::string& door) {
    std::string out;
    out += path("M50 16 L86 48 L76 48 L76 82 L24 82 L24 48 L14 48 Z", outlined(ink, ink, 8));
    // The door ends at 82 with the walls, while the walls' stroke reaches 86, so a sill of ink
    // remains under it.
    out += rect(42, 56, 16, 26, 4, filled(door));
    return out;
}

std::string replayIcon(const std::string& ink) {
    // Three quarters and more of a circle, clockwise, the arrow head at its end.
    std::string out = path("M72.5 65 A26 26 0 1 1 68.4 33.6", stroked(ink, 11));
    out += polygon({{80, 46}, {76, 20}, {54, 42}}, outlined(ink, ink, 4));
    return out;
}

std::string starIcon(const std::string& fill, const std::string& outline) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart from the top, alternate between tips at 40 and notches at
        // 18. The centre is at 54 because a five-pointed star reaches less far down than up: it
        // then spans 14 to about 86, which is centred in the box.
        const double a = -std::numbers::pi / 2.0 + std::numbers::pi * i / 5.0;
        const double r = i % 2 == 0 ? 40.0 : 18.0;
        points.emplace_back(50.0 + r * std::cos(a), 54.0 + r * std::sin(a));
    }
    return polygon(points, outlined(fill, outline, 6));
}

std::string shareIcon(const std::string& ink) {
    std::string out;
    out += line(32, 50, 68, 28, stroked(ink, 8));
    out += line(32, 50, 68, 72, stroked(ink, 8));
    out += circle(30, 50, 13, filled(ink));
    out += circle(70, 27, 13, filled(ink));
    out += circle(70, 73, 13, filled(ink));
    return out;
}

std::string speakerIcon(const std::string& ink, bool on) {
    std::string out = path("M14 38 L32 38 L54 18 L54 82 L32 62 L14 62 Z", outlined(ink, ink, 6));
    if (on) {
        out += path("M64 36 Q74 50 64 64", stroked(ink, 7));
        out += path("M72 24 Q90 50 72 76", stroked(ink, 7));
    } else {
        // Muted: a cross takes the place of the sound waves, beside the same speaker body.
        out += line(66, 36, 90, 64, stroked(ink, 8));
        out += line(90, 36, 66, 64, stroked(ink, 8));
    }
    return out;
}

std::string checkIcon(const std::string& ink) {
    return path("M20 52 L42 72 L82 28", stroked(ink, 14));
}

std::string crossIcon(const std::string& ink, double width) {
    // Round caps add half of `width` beyond each end, so a width of 14 covers 19 to 81.
    return line(26, 26, 74, 74, stroked(ink, width)) + line(74, 26, 26, 74, stroked(ink, width));
}

std::string chevronStack(int count, const std::string& fill, const std::string& edge) {
    constexpr double kNearTip = 60.0;
    constexpr double kStep = 26.0;
    constexpr double kFade = 0.15;
    std::string out;
    for (int i = 0; i < count; ++i) {
        // The tips lie at 60, 34 and 8. A fourth would be at -18, outside the box, hence the limit
        // of three. Opacity falls the same way: 1, 0.85, 0.7.
        const double tip = kNearTip - kStep * i;
        const std::string d = "M10 " + num(tip + 24) + " L36 " + num(tip) + " L62 " + num(tip + 24);
        const double opacity = 1.0 - kFade * i;
        // The wide stroke comes first and the narrower one leaves a rim of 4 on both sides.
        // Slanted, the wide stroke is about 24.5 tall, just under the step of 26, so neighbours do
        // not touch.
        out += path(d, stroked(edge, 18, opacity)) + path(d, stroked(fill, 10, opacity));
    }
    return out;
}

}  // namespace art
