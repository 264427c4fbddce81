// Every picture of the game, in one list: its file name (without ".svg"),
// the layout size it is drawn at, and its SVG text.
#pragma once

#include <string>
#include <vector>

namespace art {

struct Picture {
    std::string name;
    double width;
    double height;
    std::string svg;
};

std::vector<Picture> allPictures();

}  // namespace art
