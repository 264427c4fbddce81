/*
 * Writes SVG as plain text: Style describes the paint, attributes() turns it into XML attributes,
 * and the shape builders add their geometry through num(). Fragments are joined by concatenation,
 * nested with group() and finally wrapped by document(). Strings such as colours, ids and path
 * data go in as given, without escaping, so callers must pass text that is valid inside a quoted
 * attribute.
 */
#include "tools/artgen/Svg.h"

#include <cmath>
#include <cstdio>

namespace art {

Style filled(const std::string& colour, double opacity) {
    // Designated initialisers must follow the order of Style's members. Those left out keep their
    // defaults, so there is no stroke here.
    return {.fill = colour, .opacity = opacity};
}

Style outlined(const std::string& fill, const std::string& stroke, double width) {
    return {.fill = fill, .stroke = stroke, .strokeWidth = width};
}

Style stroked(const std::string& colour, double width, double opacity) {
    // Fill stays "none", which matters for open paths: a filled one would be closed and painted
    // across its ends.
    return {.stroke = colour, .strokeWidth = width, .opacity = opacity};
}

std::string num(double value) {
    // Rounded first so that -0.001 does not print as "-0".
    double rounded = std::round(value * 100.0) / 100.0;
    // Not a no-op: negative zero compares equal to 0.0, and the assignment replaces it with
    // positive zero.
    if (rounded == 0.0) rounded = 0.0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    // The point stops the zero trimming before it reaches whole digits: "100.00" becomes "100."
    // and then "100", not "1", while "12.50" ends as "12.5".
    if (text.back() == '.') text.pop_back();
    return text;
}

namespace {

std::string attributes(const Style& s) {
    // The fill is written even when it is "none", because SVG paints a shape black if the
    // attribute is absent. The leading space lets the result follow straight after the geometry.
    std::string a = " fill=\"" + s.fill + "\"";
    // A stroke needs both a colour and a positive width. Joins and caps are always round, and the
    // icons count on that for their soft corners and line ends.
    if (s.stroke != "none" && s.strokeWidth > 0.0) {
        a += " stroke=\"" + s.stroke + "\" stroke-width=\"" + num(s.strokeWidth) +
             "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    }
    if (s.opacity < 1.0) a += " opacity=\"" + num(s.opacity) + "\"";
    return a;
}

std::string stopList(const std::vector<std::pair<double, std::string>>& stops, const std::vector<double>& opacities) {
    std::string out;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        out += "<stop offset=\"" + num(stops[i].first) + "\" stop-color=\"" + stops[i].second + "\"";
        // The opacity list may be shorter than the stops; stops past its end get no attribute and
        // stay opaque.
        if (i < opacities.size()) out += " stop-opacity=\"" + num(opacities[i]) + "\"";
        out += "/>";
    }
    return out;
}

}  // namespace

std::string circle(double cx, double cy, double r, const Style& style) {
    return "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\"" + attributes(style) + "/>\n";
}

std::string ellipse(double cx, double cy, double rx, double ry, const Style& style) {
    return "<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) + "\"" +
           attributes(style) + "/>\n";
}

std::string rect(double x, double y, double w, double h, double radius, const Style& style) {
    std::string r =
        "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\"";
    // Left out for square corners, as on the full-page sky.
    if (radius > 0.0) r += " rx=\"" + num(radius) + "\" ry=\"" + num(radius) + "\"";
    return r + attributes(style) + "/>\n";
}

std::string line(double x1, double y1, double x2, double y2, const Style& style) {
    return "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\"" +
           attributes(style) + "/>\n";
}

std::string path(const std::string& d, const Style& style) {
    // `d` is copied unchanged, so callers build it with num() to keep the two-decimal form.
    return "<path d=\"" + d + "\"" + attributes(style) + "/>\n";
}

std::string polygon(const std::vector<std::pair<double, double>>& points, const Style& style) {
    std::string list;
    // The empty check puts a space before each point but the first: "30,26 54,26 42,42". SVG joins
    // the last point back to the first.
    for (const auto& [x, y] : points) list += (list.empty() ? "" : " ") + num(x) + "," + num(y);
    return "<polygon points=\"" + list + "\"" + attributes(style) + "/>\n";
}

std::string group(const std::string& transform, const std::string& content) {
    return "<g transform=\"" + transform + "\">\n" + content + "</g>\n";
}

std::string translated(double x, double y, const std::string& content) {
    return group("translate(" + num(x) + " " + num(y) + ")", content);
}

std::string fitted(double w, double h, double x, double y, double fw, double fh, const std::string& content) {
    // The rightmost transform acts first, so content is scaled and then moved, and x and y are not
    // scaled themselves. A 100 wide star fitted to 44 at x = 30 has its middle at 30 + 50 * 0.44 =
    // 52. Strokes scale too, unequal ratios stretch the content, and w and h must not be zero.
    // Scales are rounded to two decimals, so 1/3 becomes 0.33.
    return group("translate(" + num(x) + " " + num(y) + ") scale(" + num(fw / w) + " " + num(fh / h) + ")", content);
}

std::string halfTurned(double w, double h, const std::string& content) {
    // Maps (x, y) to (w - x, h - y), so content inside the box stays inside it.
    return group("rotate(180 " + num(w / 2.0) + " " + num(h / 2.0) + ")", content);
}

std::string linearGradient(const std::string& id, bool vertical,
                           const std::vector<std::pair<double, std::string>>& stops, double opacity) {
    // One equal entry per stop. For a fully opaque gradient an empty list is passed instead, which
    // leaves the attribute out.
    std::vector<double> opacities(stops.size(), opacity);
    // Percentages: SDL_image's rasteriser reads bare numbers here as pixels,
    // not as fractions of the shape, and drew a flat last colour.
    return "<linearGradient id=\"" + id + "\" x1=\"0%\" y1=\"0%\" x2=\"" + (vertical ? "0%" : "100%") + "\" y2=\"" +
           (vertical ? "100%" : "0%") + "\">" + stopList(stops, opacity < 1.0 ? opacities : std::vector<double>{}) +
           "</linearGradient>\n";
}

std::string radialGradient(const std::string& id, const std::vector<std::pair<double, std::string>>& stops,
                           const std::vector<double>& opacities) {
    return "<radialGradient id=\"" + id + "\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\">" + stopList(stops, opacities) +
           "</radialGradient>\n";
}

std::string gradientFill(const std::string& id) {
    // Goes where a colour is expected, as in filled(gradientFill("sky")). A gradient with the same
    // id must be in the `defs` handed to document().
    return "url(#" + id + ")";
}

std::string document(double w, double h, const std::string& content, const std::string& defs) {
    // Equal size and view box make one drawing unit one pixel at the picture's natural size.
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(w) + "\" height=\"" + num(h) +
                      "\" viewBox=\"0 0 " + num(w) + " " + num(h) + "\">\n";
    // Definitions come before the shapes that refer to them, and the block is dropped when there
    // are none.
    if (!defs.empty()) out += "<defs>\n" + defs + "</defs>\n";
    return out + content + "</svg>\n";
}

}  // namespace art
