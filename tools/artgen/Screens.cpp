/*
 * Builds the large backdrops and overlays as SVG text, back to front: a string grows shape by
 * shape, and each later shape covers what it overlaps. The private helpers return loose elements
 * in page units; the public functions stack them and hand the result to document(), which wraps it
 * into one picture. homeBackground and houseAd share the sun, clouds and meadow but place them on
 * pages of different size. Nothing is kept between calls.
 */
#include "tools/artgen/Screens.h"

#include "tools/artgen/Field.h"
#include "tools/artgen/Flock.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Shapes.h"
#include "tools/artgen/Svg.h"

namespace art {

namespace {

// (x, y) is the centre of the leftmost puff, not a corner: the discs reach from x - 30s to x +
// 110s and from y - 54s to y + 40s. The outline stays 3 wide at any scale, so small and large
// clouds share one line weight.
std::string skyCloud(double x, double y, double s) {
    return cloudOf({{x, y, 30 * s},
                    {x + 36 * s, y - 16 * s, 38 * s},
                    {x + 78 * s, y - 4 * s, 32 * s},
                    {x + 40 * s, y + 10 * s, 30 * s}},
                   colour::kWhite, "#cfe9f6", 3);
}

std::string sun(double x, double y) {
    // The faint halo goes down first so that the solid disc hides its middle and leaves a glow of
    // about 24 units around the rim.
    std::string out = circle(x, y, 96, filled(colour::kGold, 0.25));
    out += circle(x, y, 70, outlined(colour::kGold, colour::kGoldDeep, 5));
    return out;
}

std::string flower(double x, double y, const char* petals) {
    std::string out;
    // The first pair names the element type and the braced ones after it convert to it, so its
    // numbers must stay doubles. The petals sit about 9 from the centre and overlap their
    // neighbours.
    for (const auto& [dx, dy] : {std::pair{0.0, -9.0}, {8.5, -3.0}, {5.5, 7.0}, {-5.5, 7.0}, {-8.5, -3.0}})
        out += circle(x + dx, y + dy, 6.5, filled(petals));
    // Drawn last: the petals stop about 2.5 short of the centre, and a heart of radius 5 closes
    // that gap.
    return out + circle(x, y, 5, filled(colour::kGold));
}

// Rolling hills and a meadow from `top` down to the bottom edge.
std::string meadow(double w, double h, double top) {
    std::string out;
    // The far hills, drawn first and carried down to the bottom edge so that no sky shows between
    // them and the meadow in front.
    out += path("M0 " + num(top - 40) + " C" + num(w * 0.25) + " " + num(top - 130) + " " + num(w * 0.45) + " " +
                    num(top - 90) + " " + num(w * 0.6) + " " + num(top - 60) + " C" + num(w * 0.8) + " " +
                    num(top - 30) + " " + num(w * 0.9) + " " + num(top - 120) + " " + num(w) + " " + num(top - 100) +
                    " L" + num(w) + " " + num(h) + " L0 " + num(h) + " Z",
                outlined("#a5dc7e", "#8cc766", 5));
    // The near meadow starts and ends at `top` and swells to top - 30 in the middle, since a cubic
    // reaches three quarters of the way to two level control points. The far hills stay more than
    // 50 above `top` inland, so a strip of them remains visible.
    out +=
        path("M0 " + num(top) + " C" + num(w * 0.3) + " " + num(top - 40) + " " + num(w * 0.7) + " " + num(top - 40) +
                 " " + num(w) + " " + num(top) + " L" + num(w) + " " + num(h) + " L0 " + num(h) + " Z",
             outlined(colour::kGrass, colour::kLaneBorder, 5));
    return out;
}

}  // namespace

std::string homeBackground() {
    constexpr double kW = kReachWidth;
    constexpr double kH = kReachHeight;
    // Positions below are in canvas units and these two shift them onto the larger page. Negative
    // values are therefore valid: they land left of or above the canvas, in the part a wide or
    // tall screen reveals.
    auto x = [](double canvasX) { return kCanvasLeft + canvasX; };
    auto y = [](double canvasY) { return kCanvasTop + canvasY; };
    std::string defs = linearGradient("sky", true, {{0, colour::kSky}, {1, colour::kSkyLight}});
    std::string out = rect(0, 0, kW, kH, 0, filled(gradientFill("sky")));
    out += sun(x(900), y(170));
    out += skyCloud(x(90), y(190), 1.0);
    out += skyCloud(x(640), y(600), 0.8);
    out += skyCloud(x(60), y(620), 0.6);
    // Clouds for the sky a tall or wide screen shows beyond the canvas.
    out += skyCloud(x(420), y(-230), 0.9);
    out += skyCloud(x(-150), y(380), 0.7);
    out += skyCloud(x(1110), y(470), 0.7);
    // The sky stays clear round 400 from the canvas's top, where the scene
    // sets the game's name as its logo.
    out += meadow(kW, kH, y(900));
    const char* petals[] = {colour::kWhite, "#f7a1c4", colour::kWhite, "#b7a6f0"};
    // Every spot lies at 1010 or lower, well under the meadow's edge at 900, so no flower floats
    // in the sky. Keep new ones below that edge.
    const double spots[][2] = {{90, 1010},  {980, 1060},  {60, 1480},  {1010, 1440}, {180, 1620},  {900, 1600},
                               {540, 1570}, {320, 1860},  {760, 1880}, {40, 1820},   {-120, 1200}, {1190, 1300},
                               {-90, 1700}, {1200, 1760}, {200, 2080}, {620, 2030},  {960, 2120},  {420, 2260}};
    // The remainder must match the number of petal colours. White stands at places 0 and 2, so
    // every second flower is white; spot 5 takes colour 1, the pink.
    for (std::size_t i = 0; i < std::size(spots); ++i) out += flower(x(spots[i][0]), y(spots[i][1]), petals[i % 4]);
    return document(kW, kH, out, defs);
}

std::string houseAd() {
    // The id may repeat the one in homeBackground because each picture is its own document; within
    // one document it has to be unique.
    std::string defs = linearGradient("sky", true, {{0, "#6fc1ee"}, {1, colour::kSkyLight}});
    std::string out = rect(0, 0, 1080, 1920, 0, filled(gradientFill("sky")));
    out += sun(900, 800);
    out += skyCloud(60, 760, 0.9);
    out += meadow(1080, 1920, 1250);
    // The band for the title and its line, drawn white over it.
    out += rect(60, 302, 960, 350, 80, filled(colour::kBlueDeep));
    out += rect(60, 290, 960, 350, 80, outlined(colour::kBlue, colour::kBlueDeep, 6));
    out += rect(140, 304, 800, 30, 15, filled(colour::kWhite, 0.25));
    // The flock: a big friendly ewe between a lamb and a dark ram.
    out += fitted(100, 110, 90, 1010, 260, 286, standingSheep(1, 0));
    out += fitted(100, 110, 730, 990, 280, 308, standingSheep(2, 2));
    // Last of the three because its box, 245 to 835 across, overlaps both neighbours and has to
    // stand in front of them.
    out += fitted(100, 110, 245, 660, 590, 649, standingSheep(1, 1));
    // The call to act: a gold pill for the engine's dark text.
    out += rect(160, 1527, 760, 170, 85, filled("#d99e22"));
    out += rect(160, 1515, 760, 170, 85, outlined(colour::kGold, colour::kGoldDeep, 6));
    out += rect(240, 1529, 600, 30, 15, filled(colour::kWhite, 0.35));
    return document(1080, 1920, out, defs);
}

std::string panelCard(double w, double h, double band, int side) {
    // Side 2 is red and any other value falls back to blue.
    const char* fill = side == 2 ? colour::kRed : colour::kBlue;
    const char* deep = side == 2 ? colour::kRedDeep : colour::kBlueDeep;
    const double edge = 8.0;
    const double r = 48.0;
    std::string out;
    // The shadow is the card's own shape moved 10 down. The card gives up those 10 units of height
    // so that the shadow still ends inside the page, at h - 4.
    out += rect(edge / 2, edge / 2 + 10, w - edge, h - edge - 10, r, filled("#000000", 0.18));
    out += rect(edge / 2, edge / 2, w - edge, h - edge - 10, r, outlined("#fdf1d8", colour::kGoldDeep, edge));
    // The band: rounded at the top like the card, square where it meets the face.
    const double x0 = edge, x1 = w - edge, y0 = edge, y1 = band;
    // The band follows the inner edge of the outline, whose corner radius is smaller than the
    // card's by half the stroke: 48 - 4 = 44. `band` is measured from the top of the page and
    // should exceed 8 + 44 = 52, or the band's sides would run upwards.
    const double br = r - edge / 2;
    out += path("M" + num(x0) + " " + num(y1) + " L" + num(x0) + " " + num(y0 + br) + " Q" + num(x0) + " " + num(y0) +
                    " " + num(x0 + br) + " " + num(y0) + " L" + num(x1 - br) + " " + num(y0) + " Q" + num(x1) + " " +
                    num(y0) + " " + num(x1) + " " + num(y0 + br) + " L" + num(x1) + " " + num(y1) + " Z",
                filled(fill));
    out += line(x0, y1, x1, y1, stroked(deep, 5));
    out += rect(x0 + br, y0 + 10, x1 - x0 - 2 * br, 18, 9, filled("#ffffff", 0.25));
    // Star centres sit 44 in from the band's ends and halfway down it: with band = 120 the centre
    // is at y = 64 and the star's box runs from 42 to 86.
    for (double x : {x0 + 44.0, x1 - 44.0})
        out += fitted(100, 100, x - 22, (y0 + y1) / 2 - 22, 44, 44, starIcon(colour::kGold, colour::kGoldDeep));
    return document(w, h, out);
}

std::string toast() {
    // outlined() takes no opacity, so it is set on the style afterwards. The radius of 57 is half
    // of 114, which makes the ends full half circles.
    Style pill = outlined(colour::kInk, "#5a5a5a", 3);
    pill.opacity = 0.85;
    return document(600, 120, rect(3, 3, 594, 114, 57, pill));
}

}  // namespace art
