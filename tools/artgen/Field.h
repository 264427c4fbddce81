// The match's pictures: the grass, lane stripes and highlights, score
// bars, the queue's rings and kind marks, the dust cloud and chevrons of a
// push, the win's crackers
// and the plain rectangles the scene tints.
#pragma once

#include <string>

namespace art {

// Pictures that reach every edge of any screen cover the most a window shows
// (a 4:3 tablet's width, a 22:9 phone's height) about the 1080 x 1920
// canvas, which sits in their middle.
inline constexpr double kReachWidth = 1440.0;
inline constexpr double kReachHeight = 2640.0;
inline constexpr double kCanvasLeft = (kReachWidth - 1080.0) / 2.0;
inline constexpr double kCanvasTop = (kReachHeight - 1920.0) / 2.0;
// A strip beyond the field, from the field's edge to the farthest edge a
// screen shows.
inline constexpr double kStripHeight = 160.0 + kCanvasTop;

std::string fieldBackground();              // kReachWidth x kReachHeight
std::string fieldStrip();                   // kReachWidth x kStripHeight
std::string queueSlot();                    // 112 x 112
std::string goalBurst();                    // 200 x 200
std::string counterPlate();                 // 88 x 64
std::string laneStripe(bool light);         // 180 x 1600
std::string laneHighlight(double h);        // 180 x h
std::string scoreBar(int side);             // 30 x 700
std::string readyRing();                    // 120 x 120
std::string refillRing();                   // 120 x 120
std::string dustCloud();                    // 160 x 90
std::string kindMark(int kind);             // 100 x 34, kind 0..3: pips of strength
std::string pushChevrons(int count);        // 72 x 96, white, tinted by the game
std::string crackers();                     // 200 x 120
std::string unlitCrackers();                // 200 x 120, before the win
std::string noSpacePill();                  // 170 x 60
std::string plainRect(double w, double h);  // white

}  // namespace art
