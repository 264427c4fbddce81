// Draws a frame's draw list on the page's canvas: the 1080 × 1920 canvas
// fitted into the page's canvas element at the device's pixel ratio, with
// what the page shows beyond it (Letterbox),
// pictures and labels drawn by the page's html5 host (html5.js), which
// rasterises each SVG picture at the size it is drawn at and keeps it.
//
// The list crosses into JavaScript once a frame as a block of floats, already
// in device pixels, with texts and picture names as numbers of a table that
// each text is sent into once.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class WebRenderer {
public:
    // Floats per item in the block handed to the host; html5.js reads the
    // same layout (see draw()).
    static constexpr std::size_t kFloatsPerItem = 19;

    // Clears the canvas of width × height device pixels to the bars' colour
    // and draws the list into its visible area. A canvas with no area draws
    // nothing.
    void draw(const DrawList& list, int width, int height);

    // The block the last draw handed over, for tests.
    const std::vector<float>& lastBlock() const { return block_; }
    std::size_t textsSent() const { return texts_.size(); }

private:
    // The number standing for a text or picture name; a new one is sent to
    // the host first.
    int textId(const std::string& text);

    std::vector<float> block_;
    std::unordered_map<std::string, int> texts_;
};

}  // namespace engine
