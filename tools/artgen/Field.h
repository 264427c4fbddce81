// The match's pictures: the grass, lane stripes and highlights, score
// bars, the queue's rings and kind marks, the dust cloud and chevrons of a
// push, the win's crackers
// and the plain rectangles the scene tints.
#pragma once

#include <string>

namespace art {

std::string fieldBackground();              // 1080 x 1920
std::string fieldStrip();                   // 1080 x 160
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
