/*
 * Builds each sheep as layered SVG elements, where later elements cover earlier ones, so the order
 * of the appends decides what shows. The helpers for legs, wool and head draw facing up in a small
 * box of their own and know the side only through the fleece they are given. The public functions
 * for single parts pick the fleece, turn the finished part for side 2 and wrap it as a picture.
 * Whole sheep are stacked from the same parts and stay upright for either side.
 */
#include "tools/artgen/Flock.h"

#include <array>

#include "tools/artgen/Palette.h"
#include "tools/artgen/Shapes.h"
#include "tools/artgen/Svg.h"

namespace art {

namespace {

// Both fleeces below are filled by position, so a new or moved field must change in both lists at
// the same place. All entries are colour strings, so the compiler would not notice a swap.
struct Fleece {
    const char* wool;
    const char* outline;
    const char* curl;
    const char* face;
    const char* faceEdge;
    const char* earInner;
    const char* hoof;
    const char* horn;
    const char* hornEdge;
    const char* cheek;
    const char* feature;  // brows, shut eyes: dark on light faces, light on dark
    const char* nose;
};

constexpr Fleece kLight{"#fbf7ee", "#c9bfae", "#ddd3c1", "#f2d4b8", "#c29a7a", "#eeaa9c",
                        "#6b5a4a", "#e6c993", "#a8864f", "#f3a99b", "#2b2b2b", "#c29a7a"};
constexpr Fleece kDark{"#3d3a44", "#24222a", "#55515e", "#2a2730", "#15131a", "#7a5564",
                       "#1a1820", "#cdb68c", "#7d6a4a", "#8a5a6a", "#e6dcef", "#9a8fa6"};

// Any side other than 1 gets the dark fleece, the same split facingOf makes for the turn.
const Fleece& fleeceOf(int side) {
    return side == 1 ? kLight : kDark;
}

// Draws in a 100 x 70 box. Each curl is a shallow arch 10 wide: the one at (30, 28) runs from (25,
// 29) to (35, 29) with its control point at y 23, so it peaks at y 26.
std::string body(const Fleece& f) {
    std::string out = cloudOf(ringOfDiscs(50, 35, 32, 17, 12, 13, 1.5), f.wool, f.outline, 4);
    // A few curls give the fleece its texture.
    for (const auto& [x, y] :
         std::array<std::pair<double, double>, 5>{{{30, 28}, {52, 22}, {70, 32}, {40, 44}, {62, 46}}})
        out += path("M" + num(x - 5) + " " + num(y + 1) + " Q" + num(x) + " " + num(y - 5) + " " + num(x + 5) + " " +
                        num(y + 1),
                    stroked(f.curl, 2.5));
    return out;
}

// Draws in an 80 x 30 box, the legs paired evenly about x 40. They start at y -4, above the box,
// so their rounded tops tuck under the wool, which a whole sheep draws after them. The hooves end
// at y 28, leaving room for their stroke.
std::string legs(const Fleece& f) {
    std::string out;
    for (double x : {15.0, 31.0, 49.0, 65.0}) {
        out += rect(x - 5.5, -4, 11, 30, 5, outlined(f.face, f.faceEdge, 2.5));
        out += rect(x - 6.5, 18, 13, 10, 4, outlined(f.hoof, f.hoof, 1.5));
    }
    return out;
}

// The inner ear is shifted along the ear's own length before the turn, so it follows the angle.
// The right ear mirrors the left when its angle is 180 minus the left one, as 165 is to 15.
std::string ear(const Fleece& f, double x, double y, double angle, double length) {
    std::string e;
    e += ellipse(0, 0, length, length * 0.5, outlined(f.face, f.faceEdge, 3.5));
    e += ellipse(length * 0.15, 0, length * 0.6, length * 0.25, filled(f.earInner));
    return group("translate(" + num(x) + " " + num(y) + ") rotate(" + num(angle) + ")", e);
}

// An open eye with its pupil looking a little up, the way the sheep walks.
std::string eye(double x, double y, double r, const Fleece& f) {
    std::string out;
    out += circle(x, y, r, outlined("#ffffff", f.faceEdge, 2));
    out += circle(x, y - r * 0.15, r * 0.58, filled("#2b2b2b"));
    out += circle(x + r * 0.22, y - r * 0.4, r * 0.22, filled("#ffffff"));
    return out;
}

// Horns: a thick curl drawn twice, its outline first. `big` wraps round
// the ear; `forward` points the tips ahead for the lowered head.
std::string horns(const Fleece& f, bool big, bool forward) {
    std::string left;
    if (forward) {
        // Seen from above: the curls swing ahead of the brow.
        left = big ? "M38 32 C16 28 10 10 24 6 C34 3 40 11 33 17" : "M38 30 C26 26 22 14 30 10 C36 8 39 14 34 17";
    } else {
        left = big ? "M38 26 C22 8 2 18 6 38 C9 54 28 56 30 42 C31 34 22 32 20 40"
                   : "M38 26 C28 14 12 20 14 32 C15 40 26 40 26 33";
    }
    // The outline is the same curve stroked 4 wider, which leaves an edge of 2 on either side of
    // the horn.
    const double width = big ? 10.0 : 8.0;
    std::string out;
    // The mirror sends x to 100 - x, so a root at 38 lands at 62. This holds only in the head's
    // 100 wide box.
    for (bool mirrored : {false, true}) {
        std::string one = path(left, stroked(f.hornEdge, width + 4.0)) + path(left, stroked(f.horn, width));
        out += mirrored ? group("translate(100 0) scale(-1 1)", one) : one;
    }
    return out;
}

// The lamb gets two small discs, the other kinds five. A lowered head moves the tuft 8 down and,
// except on the lamb, adds a disc reaching further over the brow.
std::string tuft(const Fleece& f, int kind, bool lowered) {
    const double y = lowered ? 34.0 : 26.0;
    if (kind == 0) return cloudOf({{50, y - 2, 7}, {44, y + 1, 5}}, f.wool, f.outline, 2.5);
    std::vector<Disc> discs{{38, y, 10}, {50, y - 5, 11}, {62, y, 10}, {44, y + 6, 8}, {56, y + 6, 8}};
    if (lowered) discs.push_back({50, y + 8, 10});
    return cloudOf(discs, f.wool, f.outline, 3);
}

// Draws in a 100 x 100 box centred on x 50; kind runs from 0 to 3, and horns start at 2.
std::string head(const Fleece& f, int kind, bool lowered) {
    const bool lamb = kind == 0;
    std::string out;
    // Ears droop outwards; a lowered head lays them back.
    const double earY = lowered ? 46.0 : 44.0;
    const double earLength = lamb ? 13.0 : 15.0;
    out += ear(f, 20, earY, lowered ? 30 : 15, earLength);
    out += ear(f, 80, earY, lowered ? 150 : 165, earLength);
    // Upright horns go in before the face, so the face covers their roots.
    if (kind >= 2 && !lowered) out += horns(f, kind == 3, false);

    // The face: rounder for the lamb; lowered, it is seen from above and
    // looks shorter.
    if (lowered) {
        out += path("M50 24 C70 24 78 38 77 54 C76 68 64 78 50 78 C36 78 24 68 23 54 C22 38 30 24 50 24 Z",
                    outlined(f.face, f.faceEdge, 4));
    } else if (lamb) {
        out += path("M50 24 C72 24 80 40 78 58 C76 76 64 86 50 86 C36 86 24 76 22 58 C20 40 28 24 50 24 Z",
                    outlined(f.face, f.faceEdge, 4));
    } else {
        out += path("M50 20 C71 20 79 36 77 56 C75 76 63 90 50 90 C37 90 25 76 23 56 C21 36 29 20 50 20 Z",
                    outlined(f.face, f.faceEdge, 4));
    }
    out += tuft(f, kind, lowered);
    // On a lowered head the horns come after face and tuft, since they lie in front of the brow.
    if (kind >= 2 && lowered) out += horns(f, kind == 3, true);

    if (lowered) {
        // Eyes narrowed under set brows: pushing.
        const double y = 56;
        // The lamb's eyes are squeezed shut: two angles whose points face each other, at x 42 and
        // 58.
        if (lamb) {
            out += path("M33 " + num(y - 5) + " L42 " + num(y) + " L33 " + num(y + 5), stroked(f.feature, 3.5));
            out += path("M67 " + num(y - 5) + " L58 " + num(y) + " L67 " + num(y + 5), stroked(f.feature, 3.5));
        } else {
            for (double x : {39.0, 61.0}) {
                // The arc's sweep flag of 0 takes it below the chord, leaving a half eye with a
                // flat lid on top.
                out += path("M" + num(x - 7) + " " + num(y) + " A7 6 0 0 0 " + num(x + 7) + " " + num(y) + " Z",
                            outlined("#ffffff", f.faceEdge, 2));
                out += circle(x, y + 2.5, 3.2, filled("#2b2b2b"));
            }
            const double brow = kind >= 2 ? 5.0 : 3.5;
            out += line(30, y - 9, 45, y - 4, stroked(f.feature, brow));
            out += line(70, y - 9, 55, y - 4, stroked(f.feature, brow));
        }
        out += ellipse(50, 70, 7, 3.5, filled(f.nose));
        out += path("M44 74 Q50 71 56 74", stroked(f.nose, 2.5));
        // Returning here keeps the upright features below, such as lashes and cheeks, off a
        // lowered head.
        return out;
    }

    const double eyeY = lamb ? 56.0 : 54.0;
    const double eyeR = lamb ? 8.5 : 7.0;
    out += eye(39, eyeY, eyeR, f);
    out += eye(61, eyeY, eyeR, f);
    if (kind == 1) {
        // Lashes for the ewe.
        for (double x : {39.0, 61.0}) {
            // Lashes point away from the nose: the left one runs from (34, 48) to (31, 45).
            const double side = x < 50 ? -1.0 : 1.0;
            out += line(x + side * 5, eyeY - 6, x + side * 8, eyeY - 9, stroked(f.feature, 2));
        }
    }
    if (kind == 3) {
        // The inner ends sit 3 lower than the outer ones, which gives the big ram its frown.
        out += line(29, eyeY - 11, 45, eyeY - 8, stroked(f.feature, 5));
        out += line(71, eyeY - 11, 55, eyeY - 8, stroked(f.feature, 5));
    }
    if (kind <= 1) {
        out += circle(31, eyeY + 12, 5, filled(f.cheek, 0.6));
        out += circle(69, eyeY + 12, 5, filled(f.cheek, 0.6));
    }
    const double noseY = lamb ? 72.0 : 74.0;
    out += ellipse(50, noseY, kind == 3 ? 9 : 7, 4, filled(f.nose));
    out += path("M43 " + num(noseY + 5) + " Q46.5 " + num(noseY + 9) + " 50 " + num(noseY + 5) + " Q53.5 " +
                    num(noseY + 9) + " 57 " + num(noseY + 5),
                stroked(f.nose, 2.5));
    return out;
}

// The size passed must be the box the content was drawn in, or the half turn would move the part
// out of its picture.
std::string facingOf(int side, double w, double h, const std::string& content) {
    return side == 1 ? content : halfTurned(w, h, content);
}

// A whole sheep of the given kind as the game stacks it (legs, wool, head),
// upright, in a 100 x 110 box with its feet near the bottom.
std::string standingSheepOf(const Fleece& f, int kind) {
    // The shadow comes first, then legs, wool and head, each overlapping the last. The head's box
    // starts at y -5, and the final shift of 5 brings it back to the top of the box.
    std::string out;
    out += ellipse(50, 102, 40, 6, filled("#000000", 0.15));
    out += fitted(80, 30, 10, 70, 80, 30, legs(f));
    out += fitted(100, 70, 0, 20, 100, 70, body(f));
    out += fitted(100, 100, 20, -5, 60, 60, head(f, kind, false));
    return translated(0, 5, out);
}

}  // namespace

std::string sheepBody(int side) {
    return document(100, 70, facingOf(side, 100, 70, body(fleeceOf(side))));
}

std::string sheepLegs(int side) {
    return document(80, 30, facingOf(side, 80, 30, legs(fleeceOf(side))));
}

std::string sheepHead(int side, int kind, bool lowered) {
    return document(100, 100, facingOf(side, 100, 100, head(fleeceOf(side), kind, lowered)));
}

// Side changes only the wool here. A caller wanting the sheep to face down turns the result
// itself, over 100 x 110.
std::string standingSheep(int side, int kind) {
    return standingSheepOf(fleeceOf(side), kind);
}

std::string homeFigure(int index) {
    // A lamb, a ewe and a dark big ram: the flock grows from left to right.
    struct Figure {
        // Points at a fleece of the file, whose static storage is what lets the table be
        // constexpr.
        const Fleece* fleece;
        int kind;
        double scale;
    };
    constexpr std::array<Figure, 3> kFigures{{{&kLight, 0, 0.72}, {&kLight, 1, 0.86}, {&kDark, 3, 1.0}}};
    // The index is used as it comes, so it must be 0, 1 or 2.
    const Figure& fig = kFigures[static_cast<std::size_t>(index)];
    // At scale 1 the 100 x 110 sheep is enlarged 2.2 times. Each figure is centred and rests on
    // the bottom edge, so the three share a ground line: the lamb at 0.72 is 158.4 wide and starts
    // at x 40.8.
    const double w = 220.0 * fig.scale;
    const double h = 242.0 * fig.scale;
    return document(240, 240,
                    fitted(100, 110, (240.0 - w) / 2.0, 240.0 - h, w, h, standingSheepOf(*fig.fleece, fig.kind)));
}

}  // namespace art
