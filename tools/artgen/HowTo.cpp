#include "tools/artgen/HowTo.h"

#include <array>

#include "tools/artgen/Field.h"
#include "tools/artgen/Flock.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Shapes.h"
#include "tools/artgen/Svg.h"

namespace art {

namespace {

// Where the match puts its pictures, in the field's 1080 x 1920 units with
// y down (tools/scenegen/GameScene.cpp lays the scene out the same way).
constexpr double kFieldW = 1080;
constexpr double kLaneLeft = 90;
constexpr double kLaneW = 180;
constexpr double kLaneTop = 160;
constexpr double kLaneLength = 1600;
constexpr int kLanes = 5;
constexpr double kStripTop = 1760;
constexpr double kStripH = 160;
// Side 1's queue: back, middle and front slots along its strip.
constexpr std::array<double, 3> kSlotX{720, 850, 980};
constexpr double kSlotY = 1840;
constexpr double kSlotSize = 112;
constexpr double kHeadSize = 100;
constexpr double kRingSize = 120;
constexpr double kBarX = 1020;
constexpr double kBarW = 30;
constexpr double kBarH = 700;
constexpr double kFarBarTop = 210;

// A picture as elements: what lies inside a document's <svg> root, its
// <defs> moved out so that one picture can hold several.
struct Inner {
    std::string defs;
    std::string content;
};

Inner innerOf(const std::string& document) {
    const std::size_t open = document.find('>') + 1;
    const std::size_t close = document.rfind("</svg>");
    std::string body = document.substr(open, close - open);
    Inner out;
    const std::size_t defsOpen = body.find("<defs>");
    if (defsOpen != std::string::npos) {
        const std::size_t defsClose = body.find("</defs>", defsOpen);
        out.defs = body.substr(defsOpen + 6, defsClose - defsOpen - 6);
        body.erase(defsOpen, defsClose + 7 - defsOpen);
    }
    out.content = body;
    return out;
}

// A w x h match picture drawn into the field at (x, y), size fw x fh.
std::string placed(const std::string& document, double w, double h, double x, double y, double fw, double fh) {
    return fitted(w, h, x, y, fw, fh, innerOf(document).content);
}

double laneCentre(int lane) {
    return kLaneLeft + kLaneW * (lane + 0.5);
}

// The field as the match shows it before any sheep: background, lanes and
// side 1's queue slots.
std::string field() {
    std::string out = innerOf(fieldBackground()).content;
    for (int lane = 0; lane < kLanes; ++lane) {
        out += placed(laneStripe(lane % 2 == 0), kLaneW, kLaneLength, kLaneLeft + kLaneW * lane, kLaneTop, kLaneW,
                      kLaneLength);
    }
    out += placed(fieldStrip(), kFieldW, kStripH, 0, kStripTop, kFieldW, kStripH);
    for (double x : kSlotX) {
        out +=
            placed(queueSlot(), kSlotSize, kSlotSize, x - kSlotSize / 2, kSlotY - kSlotSize / 2, kSlotSize, kSlotSize);
    }
    return out;
}

// A sheep of the match's size for its kind, its feet at (x, bottom); side 2's
// turned half a turn, as the match shows it walking down.
std::string sheep(int side, int kind, double x, double bottom) {
    const double size = kSheepSizes[static_cast<std::size_t>(kind)];
    const double h = size * 1.1;
    std::string drawn = side == 1 ? standingSheep(side, kind) : halfTurned(100, 110, standingSheep(side, kind));
    return fitted(100, 110, x - size / 2, side == 1 ? bottom - h : bottom, size, h, drawn);
}

// A queue head over its kind's pips, in slot `slot`.
std::string queueHead(int kind, std::size_t slot) {
    const double x = kSlotX[slot];
    std::string out = placed(sheepHead(1, kind, false), 100, 100, x - kHeadSize * 0.4, kSlotY - kHeadSize * 0.48,
                             kHeadSize * 0.8, kHeadSize * 0.8);
    out += placed(kindMark(kind), 100, 34, x - 40, kSlotY + 26, 80, 27);
    return out;
}

std::string ring(const std::string& document, double x, double y, double size) {
    return placed(document, 120, 120, x - size / 2, y - size / 2, size, size);
}

std::string upArrow(double x, double top, double bottom) {
    std::string out = line(x, bottom, x, top + 26, stroked(colour::kWhite, 14, 0.9));
    out += polygon({{x - 26, top + 30}, {x + 26, top + 30}, {x, top}}, filled(colour::kWhite, 0.9));
    return out;
}

// The part of the field from (x, y), as wide as `w`, fitted into the
// picture; the picture's edge clips it, and its rounded frame hides the
// corners.
std::string windowOnto(double x, double y, double w, const std::string& scene) {
    const double scale = kHowToWidth / w;
    std::string out = group("scale(" + num(scale) + ") translate(" + num(-x) + " " + num(-y) + ")", scene);
    const double r = 18;
    // The corners outside the frame, in the card's cream: each corner and
    // the way its neighbours lie from it.
    constexpr std::array<std::array<double, 4>, 4> kCorners{
        {{0, 0, 1, 1}, {kHowToWidth, 0, -1, 1}, {0, kHowToHeight, 1, -1}, {kHowToWidth, kHowToHeight, -1, -1}}};
    for (const auto& [cx, cy, sx, sy] : kCorners) {
        out += path("M" + num(cx) + " " + num(cy) + " L" + num(cx + sx * r) + " " + num(cy) + " Q" + num(cx) + " " +
                        num(cy) + " " + num(cx) + " " + num(cy + sy * r) + " Z",
                    filled("#fdf1d8"));
    }
    out += rect(1.5, 1.5, kHowToWidth - 3, kHowToHeight - 3, r, stroked(colour::kLaneBorder, 3));
    return out;
}

std::string fieldDefs() {
    return innerOf(fieldBackground()).defs;
}

}  // namespace

std::string howToPicture(HowToStep step) {
    std::string scene = field();
    double x = 0;
    double y = 0;
    double w = kFieldW;
    switch (step) {
        case HowToStep::Send: {
            // The near end of three lanes: a tap on the middle one, its
            // sheep on the way up and the queue moved on.
            const double lane = laneCentre(2);
            scene += queueHead(2, 0) + queueHead(0, 1) + queueHead(1, 2);
            scene += ring(refillRing(), kSlotX[2], kSlotY, kRingSize);
            scene += sheep(1, 1, lane, 1600);
            scene += upArrow(lane, 1395, 1470);
            scene += ring(tapRing(), lane, 1680, 130);
            scene += placed(hand(), 120, 120, lane - 46 * 1.2, 1680 - 12 * 1.2, 144, 144);
            x = 330;
            y = 1382;
            w = 700;
            break;
        }
        case HowToStep::Queue:
            // The queue close up: the front slot refilling, each head over
            // its kind's pips.
            scene += queueHead(3, 0) + queueHead(0, 1) + queueHead(2, 2);
            scene += ring(refillRing(), kSlotX[2], kSlotY, kRingSize);
            x = 640;
            y = 1582;
            w = 440;
            break;
        case HowToStep::Push: {
            // Halfway: two of side 1's sheep push one of side 2's back.
            const double lane = laneCentre(2);
            const double meet = kLaneTop + kLaneLength / 2;
            scene += sheep(2, 1, lane, meet - 140);
            scene += sheep(1, 2, lane, meet + 100);
            scene += sheep(1, 1, lane, meet + 190);
            scene += fitted(72, 96, lane + 70, meet - 60, 72, 96, chevronStack(2, colour::kBlue, colour::kBlueDeep));
            x = 300;
            y = meet - 170;
            w = 480;
            break;
        }
        case HowToStep::Score: {
            // The far end: a sheep stands in the far spawn area, and the far
            // side's bar has dropped.
            const double lane = laneCentre(3);
            scene += ring(goalBurst(), lane, 330, 220);
            scene += sheep(1, 1, lane, 400);
            scene += placed(scoreBar(2), kBarW, kBarH, kBarX, kFarBarTop + kBarH * 0.35, kBarW, kBarH * 0.65);
            x = 540;
            y = 60;
            w = 540;
            break;
        }
    }
    return document(kHowToWidth, kHowToHeight, windowOnto(x, y, w, scene), fieldDefs());
}

}  // namespace art
