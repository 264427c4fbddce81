/*
 * Builds small stand-alone pictures as SVG text. The functions join shapes into one string in
 * paint order, and a document of fixed size wraps the result. Later shapes cover earlier ones, so
 * the order of the appends is part of the drawing. No state is kept between calls: the same
 * argument gives the same text. Coordinates are in the document's own units, with y growing
 * downward.
 */
#include "tools/artgen/Icons.h"

#include <array>

#include "tools/artgen/Palette.h"
#include "tools/artgen/Shapes.h"
#include "tools/artgen/Svg.h"

namespace art {

namespace {

constexpr const char* kFace = "#ffd34d";
constexpr const char* kFaceEdge = "#d99a1e";
constexpr const char* kFeature = "#5a3a1e";

std::string heart(double cx, double cy, double s, const char* fill) {
    const std::string d = "M" + num(cx) + " " + num(cy + s * 0.9) + " C" + num(cx - s * 1.3) + " " + num(cy) + " " +
                          num(cx - s * 0.9) + " " + num(cy - s * 1.0) + " " + num(cx) + " " + num(cy - s * 0.35) +
                          " C" + num(cx + s * 0.9) + " " + num(cy - s * 1.0) + " " + num(cx + s * 1.3) + " " + num(cy) +
                          " " + num(cx) + " " + num(cy + s * 0.9) + " Z";
    return path(d, outlined(fill, "#a8262c", 2.5));
}

}  // namespace

// The icon's 100 x 100 box goes into 80 x 80 at (5, 5), which leaves a margin of 5 inside the 90 x
// 90 document.
std::string soundIcon(bool on) {
    return document(90, 90, fitted(100, 100, 5, 5, 80, 80, speakerIcon(colour::kInk, on)));
}

// The face, tuft and shine are shared; the switch then paints the features over them. Features
// mirror about x = 60, the middle of the face.
std::string emoji(Mood mood) {
    std::string out;
    const char* face = mood == Mood::Angry ? "#ff9a4d" : kFace;
    out += circle(60, 62, 52, outlined(face, kFaceEdge, 5));
    // A little wool tuft: these are the flock's faces.
    out += cloudOf({{48, 14, 9}, {60, 10, 10}, {72, 14, 9}}, "#fbf7ee", "#c9bfae", 2.5);
    out += ellipse(60, 36, 34, 14, filled("#ffffff", 0.3));
    // There is no default case: a mood without a case here would give a face with no features.
    switch (mood) {
        case Mood::Laugh:
            out += path("M32 52 Q40 42 48 52", stroked(kFeature, 5));
            out += path("M72 52 Q80 42 88 52", stroked(kFeature, 5));
            out += path("M34 70 Q60 70 86 70 Q84 98 60 98 Q36 98 34 70 Z", outlined("#7a2a2a", kFeature, 4));
            out += ellipse(60, 90, 12, 6, filled("#f07878"));
            out += path("M24 60 Q18 72 24 78 Q30 72 24 60 Z", filled("#6ac3f0"));
            out += path("M96 60 Q90 72 96 78 Q102 72 96 60 Z", filled("#6ac3f0"));
            break;
        case Mood::Angry:
            out += line(30, 40, 52, 52, stroked(kFeature, 6));
            out += line(90, 40, 68, 52, stroked(kFeature, 6));
            out += circle(44, 60, 6, filled(kFeature));
            out += circle(76, 60, 6, filled(kFeature));
            out += path("M38 92 Q60 74 82 92", stroked(kFeature, 6));
            // The two M commands make two separate strokes in one path, a small cross beside the
            // brow.
            out += path("M84 22 L92 30 M92 22 L84 30", stroked(colour::kRed, 4));
            break;
        case Mood::Cry:
            out += path("M32 52 Q40 58 48 52", stroked(kFeature, 5));
            out += path("M72 52 Q80 58 88 52", stroked(kFeature, 5));
            out += path("M36 58 L34 104", stroked("#6ac3f0", 8, 0.9));
            out += path("M84 58 L86 104", stroked("#6ac3f0", 8, 0.9));
            out += ellipse(60, 84, 14, 11, outlined("#7a2a2a", kFeature, 4));
            break;
        case Mood::Love:
            out += heart(42, 54, 12, "#e8404a");
            out += heart(78, 54, 12, "#e8404a");
            out += path("M40 76 Q60 96 80 76", stroked(kFeature, 5));
            out += circle(28, 74, 6, filled("#f38a8a", 0.7));
            out += circle(92, 74, 6, filled("#f38a8a", 0.7));
            break;
    }
    return document(120, 120, out);
}

std::string hand() {
    // A gloved hand seen from the back, the index finger up and the fingertip
    // at the top, where the tap ring pulses. Every part is outlined first and
    // filled after, so one outline runs round the whole hand.
    const char* glove = "#ffffff";
    const char* edge = "#5a5a66";
    // Kept in a variable because the outline pass and the fill pass must use the same shape.
    const std::string palm =
        "M34 66 C22 58 12 62 16 72 C22 84 30 94 40 104 L92 104 C100 96 104 86 102 74 L102 70 L34 70 Z";
    struct Finger {
        double x, y, w, h;
    };
    // The first entry is the pointing finger: its middle is 34 + 24 / 2 = 46, the x that the
    // header promises for the fingertip. Moving it means changing that promise too.
    constexpr std::array<Finger, 4> kFingers{{{34, 6, 24, 70}, {56, 44, 20, 40}, {72, 50, 18, 36}, {86, 56, 16, 30}}};
    std::string out;
    // Stroking and filling finger by finger would leave outlines across the joints; the later
    // white pass hides the inner halves of these strokes.
    for (const Finger& f : kFingers) out += rect(f.x, f.y, f.w, f.h, f.w / 2, outlined(edge, edge, 8));
    out += path(palm, outlined(edge, edge, 8));
    for (const Finger& f : kFingers) out += rect(f.x, f.y, f.w, f.h, f.w / 2, filled(glove));
    out += path(palm, filled(glove));
    // The folded fingers' creases and the knuckle of the pointing one.
    for (double x : {57.0, 73.0, 87.0}) out += line(x, 62, x, 76, stroked("#c8c8d0", 3));
    out += line(46, 38, 46, 52, stroked("#d8d8e0", 3));
    // Drawn last so that it covers the palm's lower edge at y = 104.
    out += rect(38, 100, 58, 16, 6, outlined(colour::kBlue, colour::kBlueDeep, 4));  // cuff
    return document(120, 120, out);
}

// Both rings share the centre (60, 60). The outer stroke reaches 50 + 4 = 54, so it stays 6 inside
// the document.
std::string tapRing() {
    std::string out;
    out += circle(60, 60, 50, stroked(colour::kWhite, 8, 0.95));
    out += circle(60, 60, 36, stroked(colour::kWhite, 4, 0.6));
    return document(120, 120, out);
}

// Scaling the cross's box by 0.6 and moving it by 20 puts its middle at 20 + 0.6 * 50 = 50, the
// disc's centre.
std::string closeButton() {
    std::string out = circle(50, 50, 44, outlined(colour::kInk, colour::kWhite, 5));
    out += group("translate(20 20) scale(0.6)", crossIcon(colour::kWhite, 14));
    return document(100, 100, out);
}

}  // namespace art
