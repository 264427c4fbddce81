// Small builders for the SVG subset SDL_image's rasteriser reads: plain
// shapes, paths, groups with transforms and gradients. Each returns one
// element as text; a picture is the text of its elements in drawing order.
// Numbers are written with at most two decimals so that the output is the
// same on every machine.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace art {

struct Style {
    std::string fill = "none";
    std::string stroke = "none";
    double strokeWidth = 0.0;
    double opacity = 1.0;
};

Style filled(const std::string& colour, double opacity = 1.0);
Style outlined(const std::string& fill, const std::string& stroke, double width);
Style stroked(const std::string& colour, double width, double opacity = 1.0);

std::string num(double value);

std::string circle(double cx, double cy, double r, const Style& style);
std::string ellipse(double cx, double cy, double rx, double ry, const Style& style);
std::string rect(double x, double y, double w, double h, double radius, const Style& style);
std::string line(double x1, double y1, double x2, double y2, const Style& style);
std::string path(const std::string& d, const Style& style);
std::string polygon(const std::vector<std::pair<double, double>>& points, const Style& style);

std::string group(const std::string& transform, const std::string& content);
std::string translated(double x, double y, const std::string& content);
// Content drawn in a w x h box, fitted into the box at (x, y) of size fw x fh.
std::string fitted(double w, double h, double x, double y, double fw, double fh, const std::string& content);
// Turned half a turn about the centre of a w x h box.
std::string halfTurned(double w, double h, const std::string& content);

// A gradient definition; `vertical` runs from the top down, otherwise left to right.
std::string linearGradient(const std::string& id, bool vertical,
                           const std::vector<std::pair<double, std::string>>& stops, double opacity = 1.0);
std::string radialGradient(const std::string& id, const std::vector<std::pair<double, std::string>>& stops,
                           const std::vector<double>& opacities = {});
std::string gradientFill(const std::string& id);

// A whole file: the picture's layout size is its view box and its size.
std::string document(double w, double h, const std::string& content, const std::string& defs = "");

}  // namespace art
