// Shapes more than one picture uses: the wool cloud, soft-outlined blobs,
// button bases and the game's small icons. Each returns SVG elements.
#pragma once

#include <string>
#include <vector>

namespace art {

struct Disc {
    double cx;
    double cy;
    double r;
};

// A cloud of overlapping discs with one soft outline around the whole
// cloud: every disc is stroked first, then every disc is filled over the
// inner half of the strokes.
std::string cloudOf(const std::vector<Disc>& discs, const std::string& fill, const std::string& outline,
                    double outlineWidth);

// Discs spaced around an ellipse, with its middle filled: the wool's shape.
std::vector<Disc> ringOfDiscs(double cx, double cy, double rx, double ry, int count, double r, double wobble);

// A raised rounded button: a darker lip below, the face, a soft outline and
// a gentle light band at the top, of `gloss` opacity. `radius` at half the
// height makes a pill.
std::string buttonBase(double w, double h, double radius, const std::string& face, const std::string& lip,
                       const std::string& outline, double gloss = 0.45);
// A round button filling a size x size box.
std::string roundButtonBase(double size, const std::string& face, const std::string& lip, const std::string& outline);

// Icons drawn in a 100 x 100 box, in one ink colour.
std::string pauseIcon(const std::string& ink);
std::string playIcon(const std::string& ink);
std::string homeIcon(const std::string& ink, const std::string& door);
std::string replayIcon(const std::string& ink);
std::string starIcon(const std::string& fill, const std::string& outline);
std::string shareIcon(const std::string& ink);
std::string speakerIcon(const std::string& ink, bool on);
std::string checkIcon(const std::string& ink);
std::string crossIcon(const std::string& ink, double width);
// Up to three chevrons pointing up in a 72 x 96 box, the first nearest its
// bottom edge, each further one a little fainter.
std::string chevronStack(int count, const std::string& fill, const std::string& edge);

}  // namespace art
