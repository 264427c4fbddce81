#include "tools/artgen/Field.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/artgen/Palette.h"
#include "tools/artgen/Shapes.h"
#include "tools/artgen/Svg.h"

namespace art {

namespace {

// A fixed little generator, so scattered details land in the same places on
// every run.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    double next(double from, double to) {
        state_ = state_ * 1664525u + 1013904223u;
        return from + (to - from) * static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t state_;
};

std::string grassTuft(double x, double y, double size, const char* colour) {
    const std::string d = "M" + num(x - size) + " " + num(y) + " L" + num(x - size * 0.5) + " " + num(y - size * 1.4) +
                          " L" + num(x) + " " + num(y - size * 0.3) + " L" + num(x + size * 0.5) + " " +
                          num(y - size * 1.6) + " L" + num(x + size) + " " + num(y) + " Z";
    return path(d, filled(colour));
}

}  // namespace

std::string fieldBackground() {
    constexpr double kW = kReachWidth;
    constexpr double kH = kReachHeight;
    // Canvas coordinates (0..1080, 0..1920) placed in the picture.
    auto x = [](double canvasX) { return kCanvasLeft + canvasX; };
    auto y = [](double canvasY) { return kCanvasTop + canvasY; };
    std::string defs =
        linearGradient("light", true, {{0, colour::kGrassLight}, {0.5, colour::kGrass}, {1, colour::kGrass}});
    std::string out = rect(0, 0, kW, kH, 0, filled(gradientFill("light")));
    // The strips beyond the lanes, where the queues wait: a deeper green
    // with a soft edge line, out to the picture's ends.
    out += rect(0, 0, kW, y(160), 0, filled(colour::kGrassDeep));
    out += rect(0, y(1760), kW, kH - y(1760), 0, filled(colour::kGrassDeep));
    out += line(0, y(160), kW, y(160), stroked(colour::kLaneBorder, 6));
    out += line(0, y(1760), kW, y(1760), stroked(colour::kLaneBorder, 6));
    Scatter scatter(7);
    for (int i = 0; i < 110; ++i) {
        // Only outside the lanes (canvas x 90..990), where the grass shows.
        const double at = i % 2 == 0 ? scatter.next(8, x(80)) : scatter.next(x(1000), kW - 8);
        out += grassTuft(at, scatter.next(40, kH - 20), scatter.next(6, 11), colour::kLaneDark);
    }
    for (int i = 0; i < 40; ++i) {
        const double at = scatter.next(x(110), x(970));
        const double down = i % 2 == 0 ? scatter.next(30, y(140)) : scatter.next(y(1780), kH - 20);
        out += grassTuft(at, down, scatter.next(6, 10), colour::kLaneBorder);
    }
    // Tracks behind the score bars (x 495, 50..750 out), so a drained bar
    // still shows its place. The counters carry their own plates.
    for (double top : {210.0, 1010.0}) out += rect(x(1019), y(top), 32, 700, 16, filled(colour::kInk, 0.22));
    // Little daisies at the edges.
    for (int i = 0; i < 16; ++i) {
        const double cx = i % 2 == 0 ? scatter.next(20, x(70)) : scatter.next(x(1010), kW - 20);
        const double cy = scatter.next(y(200), y(1720));
        for (int p = 0; p < 5; ++p) {
            const double a = 2.0 * std::numbers::pi * p / 5.0;
            out += circle(cx + 6 * std::cos(a), cy + 6 * std::sin(a), 4.5, filled(colour::kWhite));
        }
        out += circle(cx, cy, 3.5, filled(colour::kGold));
    }
    return document(kW, kH, out, defs);
}

std::string fieldStrip() {
    // Side 1's strip as the background draws it, its edge line along the
    // top; side 2's is this picture turned half a turn. The queue's slots
    // are pictures of their own, so a side whose queue is not shown shows
    // no empty slots.
    std::string out = rect(0, 0, kReachWidth, kStripHeight, 0, filled(colour::kGrassDeep));
    out += line(0, 1.5, kReachWidth, 1.5, stroked(colour::kLaneBorder, 3));
    Scatter scatter(11);
    for (int i = 0; i < 30; ++i) {
        out += grassTuft(scatter.next(20, kReachWidth - 20), scatter.next(20, kStripHeight - 20), scatter.next(6, 10),
                         colour::kLaneBorder);
    }
    return document(kReachWidth, kStripHeight, out);
}

std::string queueSlot() {
    // A ring of 54 round the centre, its stroke whole inside the picture.
    constexpr double kCentre = 56.0;
    constexpr double kRadius = 54.0;
    return document(112, 112,
                    circle(kCentre, kCentre, kRadius, filled(colour::kLaneBorder, 0.5)) +
                        circle(kCentre, kCentre, kRadius, stroked("#ffffff", 3, 0.5)));
}

std::string counterPlate() {
    return document(88, 64, rect(0, 0, 88, 64, 22, filled(colour::kInk, 0.3)));
}

std::string goalBurst() {
    // A star of rays round a bright core, to be scaled up and faded out.
    constexpr int kRays = 12;
    constexpr double kCentre = 100.0;
    std::string out = circle(kCentre, kCentre, 34, filled(colour::kGold, 0.9));
    for (int i = 0; i < kRays; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kRays;
        const double inner = i % 2 == 0 ? 40.0 : 46.0;
        const double outer = i % 2 == 0 ? 96.0 : 72.0;
        out += line(kCentre + inner * std::cos(a), kCentre + inner * std::sin(a), kCentre + outer * std::cos(a),
                    kCentre + outer * std::sin(a), stroked(i % 2 == 0 ? colour::kGold : colour::kWhite, 10));
    }
    out += circle(kCentre, kCentre, 20, filled(colour::kWhite));
    return document(200, 200, out);
}

std::string laneStripe(bool light) {
    const char* fill = light ? colour::kLaneLight : colour::kLaneDark;
    std::string out = rect(0, 0, 180, 1600, 0, filled(fill));
    // Mown rows: faint bands across the lane.
    for (int i = 0; i < 16; ++i) {
        if (i % 2 == 0) out += rect(0, i * 100.0, 180, 100, 0, filled("#ffffff", 0.05));
    }
    out += line(1.5, 0, 1.5, 1600, stroked(colour::kLaneBorder, 3));
    out += line(178.5, 0, 178.5, 1600, stroked(colour::kLaneBorder, 3));
    // Chalk marks round both ends' spawn areas (300 long, centred 640 out):
    // where a sheep starts, and where the other side's sheep score.
    for (double y : {10.0, 1290.0}) out += rect(12, y, 156, 300, 24, stroked("#ffffff", 4, 0.3));
    // The halfway mark, where the two sides' lanes meet.
    out += rect(30, 797, 120, 6, 3, filled("#ffffff", 0.55));
    return document(180, 1600, out);
}

std::string laneHighlight(double h) {
    std::string defs = linearGradient("glow", false, {{0, colour::kGold}, {0.5, "#ffe9a6"}, {1, colour::kGold}});
    std::string out = rect(0, 0, 180, h, 0, filled(gradientFill("glow"), 0.45));
    out += rect(4, 4, 172, h - 8, 18, stroked(colour::kGold, 8, 0.9));
    return document(180, h, out, defs);
}

std::string scoreBar(int side) {
    const char* fill = side == 1 ? colour::kBlue : colour::kRed;
    const char* deep = side == 1 ? colour::kBlueDeep : colour::kRedDeep;
    std::string out = rect(2, 2, 26, 696, 13, outlined(fill, deep, 4));
    out += rect(8, 12, 6, 676, 3, filled("#ffffff", 0.4));
    return document(30, 700, out);
}

std::string readyRing() {
    std::string out;
    out += circle(60, 60, 52, stroked(colour::kGold, 10));
    out += circle(60, 60, 57, stroked("#ffffff", 2, 0.8));
    out += circle(60, 60, 47, stroked("#ffffff", 2, 0.8));
    return document(120, 120, out);
}

std::string refillRing() {
    std::string out;
    out += circle(60, 60, 48, filled("#ffffff", 0.35));
    out += circle(60, 60, 52, stroked("#ffffff", 10, 0.9));
    return document(120, 120, out);
}

std::string kindMark(int kind) {
    // Four pips on a dark pill, one more lit for each stronger kind: a
    // strength meter read from the queue before the sheep is sent.
    constexpr int kPips = 4;
    constexpr double kFirstPip = 18.0;
    constexpr double kPipStep = 21.3;
    constexpr double kPipRadius = 8.5;
    constexpr double kMiddle = 17.0;
    std::string out = rect(1, 1, 98, 32, 16, outlined(colour::kInk, "#ffffff", 2));
    for (int i = 0; i < kPips; ++i) {
        const double x = kFirstPip + kPipStep * i;
        out += i <= kind ? circle(x, kMiddle, kPipRadius, outlined(colour::kGold, colour::kGoldDeep, 2))
                         : circle(x, kMiddle, kPipRadius - 1.5, stroked("#ffffff", 2, 0.45));
    }
    return document(100, 34, out);
}

std::string pushChevrons(int count) {
    // White with a grey edge, so the side's tint gives a bright chevron with
    // a deep edge.
    return document(72, 96, chevronStack(count, "#ffffff", "#555555"));
}

std::string dustCloud() {
    // Dust thrown out to both sides of the clash, its middle left open so
    // that the lowered heads show through.
    const char* dust = "#efe4cc";
    const char* edge = "#c9b690";
    std::string out;
    out += cloudOf({{26, 50, 20}, {44, 34, 16}, {42, 64, 15}, {14, 32, 10}}, dust, edge, 3);
    out += cloudOf({{134, 44, 20}, {116, 60, 16}, {118, 28, 14}, {148, 66, 10}}, dust, edge, 3);
    for (const auto& [x, y, r] : {std::array<double, 3>{70, 12, 8}, std::array<double, 3>{92, 80, 7},
                                  std::array<double, 3>{60, 82, 5}, std::array<double, 3>{100, 8, 5}})
        out += circle(x, y, r, outlined(dust, edge, 3));
    // The knock: short strokes round the meeting point.
    for (const auto& [x1, y1, x2, y2] : {std::array<double, 4>{66, 30, 58, 22}, std::array<double, 4>{94, 30, 102, 22},
                                         std::array<double, 4>{66, 60, 58, 68}, std::array<double, 4>{94, 60, 102, 68}})
        out += line(x1, y1, x2, y2, stroked("#ffffff", 4, 0.9));
    return document(160, 90, out);
}

std::string crackers() {
    std::string out;
    const char* colours[] = {colour::kGold, colour::kBlue, colour::kRed, colour::kGreen, "#b06ad9"};
    // Two bursts of rays, confetti between them.
    for (const auto& [cx, cy, r] : {std::array<double, 3>{60, 56, 42}, std::array<double, 3>{146, 50, 36}}) {
        for (int i = 0; i < 12; ++i) {
            const double a = 2.0 * std::numbers::pi * i / 12.0;
            out += line(cx + r * 0.35 * std::cos(a), cy + r * 0.35 * std::sin(a), cx + r * std::cos(a),
                        cy + r * std::sin(a), stroked(colours[i % 5], 5));
        }
        out += circle(cx, cy, r * 0.18, filled(colour::kGold));
    }
    Scatter scatter(11);
    for (int i = 0; i < 22; ++i) {
        const double x = scatter.next(10, 190);
        const double y = scatter.next(10, 112);
        const double a = scatter.next(0, 180);
        out += group("translate(" + num(x) + " " + num(y) + ") rotate(" + num(a) + ")",
                     rect(-5, -2.5, 10, 5, 1.5, filled(colours[i % 5])));
    }
    return document(200, 120, out);
}

std::string unlitCrackers() {
    // The same two fireworks before they go off: rockets leaning apart, where
    // the bursts will open at the win, with their fuses still curled.
    struct Rocket {
        double x, y, lean;
        const char* body;
        const char* band;
    };
    constexpr std::array<Rocket, 2> kRockets{
        {{60, 62, -14, colour::kRed, colour::kGold}, {146, 58, 14, colour::kBlue, colour::kGold}}};
    std::string out;
    for (const Rocket& r : kRockets) {
        std::string rocket;
        rocket += path("M-10 -14 L0 -34 L10 -14 Z", outlined(colour::kGold, colour::kGoldDeep, 3));
        rocket += rect(-10, -14, 20, 40, 4, outlined(r.body, colour::kInk, 3));
        rocket += rect(-10, -2, 20, 7, 0, filled(r.band));
        rocket += path("M0 26 Q8 34 0 40 Q-8 46 2 52", stroked(colour::kInk, 3));
        out += group("translate(" + num(r.x) + " " + num(r.y) + ") rotate(" + num(r.lean) + ")", rocket);
    }
    return document(200, 120, out);
}

std::string noSpacePill() {
    Style pill = outlined(colour::kInk, colour::kRed, 3);
    pill.opacity = 0.8;
    return document(170, 60, rect(2, 2, 166, 56, 28, pill));
}

std::string plainRect(double w, double h) {
    return document(w, h, rect(0, 0, w, h, 0, filled(colour::kWhite)));
}

}  // namespace art
