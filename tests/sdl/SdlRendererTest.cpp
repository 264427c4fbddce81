// The renderer drawing hand-made draw lists into a 400 × 480 offscreen
// window: the canvas is 270 × 480 pixels there, a quarter of a pixel per
// layout unit; the window, wider than 4:3, shows 1440 layout units of its
// width (360 pixels), with bars 20 pixels wide on the left and right.
#include "engine/sdl/SdlRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "sdl/support/OffscreenWindow.h"
#include "sdl/support/PictureCompare.h"
#include "services/TempFolder.h"

namespace {

using engine::DrawItem;
using engine::DrawList;
using engine::FillMethod;
using engine::Vec2;
using sdl_test::Picture;

constexpr std::uint32_t kBar = 0x161a14;
constexpr std::uint32_t kRed = 0xff0000;
constexpr std::uint32_t kBlue = 0x0000ff;

// The window pixel at a canvas point.
Vec2 pixelAt(Vec2 canvas) {
    return {65.0f + (canvas.x + 540.0f) * 0.25f, (960.0f - canvas.y) * 0.25f};
}

DrawItem picture(Vec2 centre, Vec2 size, engine::Color color, std::string sprite = "") {
    DrawItem item;
    const Vec2 h = size * 0.5f;
    item.corners = {{centre + Vec2(-h.x, -h.y), centre + Vec2(h.x, -h.y), centre + h, centre + Vec2(-h.x, h.y)}};
    item.size = size;
    item.color = color;
    item.sprite = std::move(sprite);
    return item;
}

class SdlRendererTest : public ::testing::Test {
protected:
    SdlRendererTest() {
        std::filesystem::create_directories(assets / "pictures");
        // Red over blue: shows which way up a picture is drawn.
        write("halves.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
                            R"(<rect x="0" y="0" width="100" height="50" fill="#ff0000"/>)"
                            R"(<rect x="0" y="50" width="100" height="50" fill="#0000ff"/></svg>)");
        write("broken.svg", "this is no picture");
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(assets.path() / "pictures" / name) << text;
    }

    Picture draw(const DrawList& list) {
        renderer.draw(list);
        return Picture::read(window.renderer());
    }
    static std::uint32_t at(const Picture& p, Vec2 canvas) {
        const Vec2 px = pixelAt(canvas);
        return p.at(static_cast<int>(px.x), static_cast<int>(px.y));
    }

    TempFolder assets;
    sdl_test::OffscreenWindow window{400, 480};
    engine::CapturingLog log;
    engine::SdlRenderer renderer{window.renderer(), assets.path(), log};
};

MATCHER_P(IsColour, expected, "") {
    return sdl_test::channelDistance(arg, expected) <= 8;
}

TEST_F(SdlRendererTest, TheVisibleAreaShowsBeyondTheCanvasAndNothingDrawsIntoTheBars) {
    ASSERT_TRUE(window.ok()) << window.error();
    // Far wider than the most a window shows: its visible part shows, beside
    // the canvas too, and the bars stay.
    const Picture p = draw({picture({0, 0}, {3000, 1920}, {1, 0, 0, 1})});
    EXPECT_THAT(p.at(10, 240), IsColour(kBar));
    EXPECT_THAT(p.at(19, 10), IsColour(kBar));
    EXPECT_THAT(p.at(21, 10), IsColour(kRed));
    EXPECT_THAT(p.at(60, 240), IsColour(kRed));
    EXPECT_THAT(p.at(340, 470), IsColour(kRed));
    EXPECT_THAT(p.at(378, 470), IsColour(kRed));
    EXPECT_THAT(p.at(381, 240), IsColour(kBar));
}

TEST_F(SdlRendererTest, OpacityBlendsOverWhatIsBelow) {
    const Picture p = draw({picture({0, 0}, {1080, 1920}, {0, 0, 1, 1}), picture({0, 0}, {400, 400}, {1, 0, 0, 0.5f})});
    EXPECT_THAT(at(p, {0, 0}), IsColour(0x800080u));
    EXPECT_THAT(at(p, {300, 300}), IsColour(kBlue));
}

TEST_F(SdlRendererTest, StillFirstItemsAreDrawnOnceAndTheirChangesShowAtOnce) {
    ASSERT_TRUE(window.ok()) << window.error();
    // A field, a half-clear picture over it and something that moves.
    DrawList list{picture({0, 0}, {1080, 1920}, {0, 0, 1, 1}),
                  picture({-200, 0}, {400, 400}, {1, 1, 1, 0.5f}, "halves"),
                  picture({300, -600}, {200, 200}, {1, 0, 0, 1})};
    auto fresh = [&] {
        engine::SdlRenderer other(window.renderer(), assets.path(), log);
        other.draw(list);
        return Picture::read(window.renderer());
    };
    draw(list);
    EXPECT_EQ(renderer.lastBackdropItems(), 0u);
    for (const float y : {-500.0f, -400.0f}) {
        list[2] = picture({300, y}, {200, 200}, {1, 0, 0, 1});
        const Picture kept = draw(list);
        EXPECT_EQ(renderer.lastBackdropItems(), 2u);
        const auto difference = sdl_test::compare(kept, fresh(), 0);
        EXPECT_EQ(difference.closeShare, 1.0) << difference.describe();
        // What moved leaves nothing behind.
        EXPECT_THAT(at(kept, {300, -600}), IsColour(kBlue));
    }
    // The field turns green: drawn item by item again, never the old field.
    list[0].color = {0, 1, 0, 1};
    const Picture changed = draw(list);
    EXPECT_EQ(renderer.lastBackdropItems(), 0u);
    EXPECT_THAT(at(changed, {300, 600}), IsColour(0x00ff00u));
    EXPECT_THAT(at(changed, {300, -400}), IsColour(kRed));
    EXPECT_THAT(changed.at(10, 240), IsColour(kBar));
}

TEST_F(SdlRendererTest, TintsAndFadesShowTheirColourInEveryFrame) {
    ASSERT_TRUE(window.ok()) << window.error();
    auto over = [](float picture, float tint, float alpha) {
        return static_cast<std::uint32_t>(std::lround((picture * tint * alpha + 1.0f - alpha) * 255.0f));
    };
    // A steady grey twice (the second from what the first made), then a
    // fade that changes every frame, then another tint of the same picture.
    for (const engine::Color c : std::vector<engine::Color>{
             {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 0.5f}, {1, 1, 1, 0.25f}, {0, 1, 1, 0.75f}}) {
        const Picture p = draw({picture({0, 0}, {1080, 1920}, {1, 1, 1, 1}), picture({0, 0}, {400, 400}, c, "halves")});
        const std::uint32_t top = (over(1, c.r, c.a) << 16) | (over(0, c.g, c.a) << 8) | over(0, c.b, c.a);
        const std::uint32_t bottom = (over(0, c.r, c.a) << 16) | (over(0, c.g, c.a) << 8) | over(1, c.b, c.a);
        EXPECT_THAT(at(p, {0, 100}), IsColour(top)) << c.r << " " << c.a;
        EXPECT_THAT(at(p, {0, -100}), IsColour(bottom)) << c.r << " " << c.a;
    }
}

struct FillCase {
    FillMethod method;
    float amount;
    std::vector<Vec2> filled;  // canvas points, the square spans -400..400
    std::vector<Vec2> empty;
};

class FillTest : public SdlRendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsThePartOfTheRectangleTheFillReaches) {
    DrawItem item = picture({0, 0}, {800, 800}, {1, 0, 0, 1});
    item.fillMethod = GetParam().method;
    item.fillAmount = GetParam().amount;
    const Picture p = draw({item});
    for (const Vec2 point : GetParam().filled) EXPECT_THAT(at(p, point), IsColour(kRed)) << point.x << ", " << point.y;
    for (const Vec2 point : GetParam().empty) EXPECT_THAT(at(p, point), IsColour(kBar)) << point.x << ", " << point.y;
}

// Points at `radius` from the centre, `degrees` clockwise from straight up.
Vec2 around(float degrees, float radius = 250.0f) {
    const float a = degrees * 3.14159265f / 180.0f;
    return {std::sin(a) * radius, std::cos(a) * radius};
}

INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(
        FillCase{FillMethod::Horizontal, 0.25f, {{-350, 0}, {-250, 350}}, {{-150, 0}, {300, 0}}},
        FillCase{FillMethod::Vertical, 0.25f, {{0, -350}, {350, -250}}, {{0, -150}, {0, 300}}},
        FillCase{
            FillMethod::Radial, 0.25f, {around(10), around(80), {350, 350}}, {around(-10), around(100), {-350, -350}}},
        FillCase{
            FillMethod::Radial, 0.6f, {around(100), around(190), around(205)}, {around(230), around(300), around(-5)}},
        FillCase{FillMethod::Radial, 1.0f, {around(0), around(120), around(359), {-390, 390}}, {}}));

TEST_F(SdlRendererTest, PicturesStandUpAndTurnWithTheirCorners) {
    DrawItem upright = picture({-250, 0}, {400, 400}, {1, 1, 1, 1}, "halves");
    DrawItem turned = picture({250, 0}, {400, 400}, {1, 1, 1, 1}, "halves");
    std::swap(turned.corners[0], turned.corners[2]);
    std::swap(turned.corners[1], turned.corners[3]);
    const Picture p = draw({upright, turned});
    EXPECT_THAT(at(p, {-250, 100}), IsColour(kRed));
    EXPECT_THAT(at(p, {-250, -100}), IsColour(kBlue));
    EXPECT_THAT(at(p, {250, 100}), IsColour(kBlue));
    EXPECT_THAT(at(p, {250, -100}), IsColour(kRed));
    EXPECT_THAT(log.lines(), ::testing::IsEmpty());
}

// A card turned half a turn (side 2's, facing the other player) is the
// upright card's pixels in reverse order: no seam where a turned picture's
// two triangles meet, no edge a pixel off.
TEST_F(SdlRendererTest, APictureTurnedHalfATurnIsTheUprightOneReversedPixelForPixel) {
    write("card.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="60" viewBox="0 0 100 60">)"
                      R"(<rect x="0" y="0" width="100" height="60" fill="#ffffff"/>)"
                      R"(<rect x="2" y="2" width="96" height="56" fill="none" stroke="#202020" stroke-width="3"/>)"
                      R"(<rect x="0" y="38" width="100" height="4" fill="#ff0000"/>)"
                      R"(<rect x="6" y="6" width="20" height="12" fill="#0000ff"/></svg>)");
    // Boxes of whole pixels, as at the win screen's window size: 88 x 52 px.
    DrawItem upright = picture({-240, 0}, {352, 208}, {1, 1, 1, 1}, "card");
    DrawItem turned = picture({240, 0}, {352, 208}, {1, 1, 1, 1}, "card");
    std::swap(turned.corners[0], turned.corners[2]);
    std::swap(turned.corners[1], turned.corners[3]);
    const Picture p = draw({upright, turned});
    // Each copy's drawn pixels, found against the bars' colour: a box of odd
    // pixels may sit a pixel to either side of the item's centre.
    struct Box {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    };
    auto drawnBox = [&](int fromX, int toX) {
        Box box;
        for (int y = 0; y < p.height; ++y) {
            for (int x = fromX; x < toX; ++x) {
                if (sdl_test::channelDistance(p.at(x, y), kBar) <= 8) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            }
        }
        return box;
    };
    const Box a = drawnBox(0, p.width / 2);
    const Box b = drawnBox(p.width / 2, p.width);
    ASSERT_EQ(b.right - b.left, a.right - a.left);
    ASSERT_EQ(b.bottom - b.top, a.bottom - a.top);
    int differing = 0;
    for (int y = 0; y <= a.bottom - a.top; ++y) {
        for (int x = 0; x <= a.right - a.left; ++x) {
            const std::uint32_t mine = p.at(a.left + x, a.top + y);
            const std::uint32_t mirrored = p.at(b.right - x, b.bottom - y);
            differing += sdl_test::channelDistance(mine, mirrored) > 8 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

// What an opaque picture over the whole canvas hides is never rasterised
// (the field under the home screen's background), and the frame is the same.
TEST_F(SdlRendererTest, PicturesUnderAnOpaqueCanvasWidePictureAreNotRasterised) {
    write("wall.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                      R"(<rect width="10" height="10" fill="#0000ff"/></svg>)");
    // As wide and tall as the most any window shows, as the game's backgrounds are.
    const Vec2 canvas(1440.0f, 2640.0f);
    const DrawList hidden{picture({0, 0}, {300, 300}, {1, 1, 1, 1}, "halves"),
                          picture({0, 0}, canvas, {1, 1, 1, 1}, "wall")};
    const Picture shown = draw(hidden);
    EXPECT_EQ(renderer.pictures().rasterisations(), 1u);
    EXPECT_EQ(at(shown, {0, 100}), kBlue);
    EXPECT_EQ(at(shown, {0, -100}), kBlue);
    // Faded, smaller than the canvas or not opaque, it hides nothing.
    for (const DrawItem& top :
         {picture({0, 0}, canvas, {1, 1, 1, 0.5f}, "wall"), picture({0, 0}, {1000, 1920}, {1, 1, 1, 1}, "wall"),
          picture({0, 0}, canvas, {1, 1, 1, 1}, "broken")}) {
        engine::SdlRenderer fresh(window.renderer(), assets.path(), log);
        fresh.draw(DrawList{hidden[0], top});
        EXPECT_EQ(fresh.pictures().rasterisations(), top.sprite == "broken" ? 1u : 2u);
    }
}

TEST_F(SdlRendererTest, MissingAndBrokenPicturesDrawAsPlainRectanglesWithOneWarningEach) {
    const DrawList list{picture({-250, 0}, {300, 300}, {0, 0, 1, 1}, "nowhere"),
                        picture({250, 0}, {300, 300}, {0, 0, 1, 1}, "broken")};
    draw(list);
    const Picture p = draw(list);
    EXPECT_THAT(at(p, {-250, 0}), IsColour(kBlue));
    EXPECT_THAT(at(p, {250, 0}), IsColour(kBlue));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_THAT(log.lines()[0], ::testing::HasSubstr((assets.path() / "pictures" / "nowhere.svg").string()));
    EXPECT_THAT(log.lines()[1], ::testing::HasSubstr("broken.svg"));
}

// The columns of the window where any pixel differs from the bar colour.
std::pair<int, int> inkedColumns(const Picture& p) {
    int first = p.width;
    int last = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (sdl_test::channelDistance(p.at(x, y), kBar) > 40) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST_F(SdlRendererTest, LabelsSitInTheirBoxByAlignmentAndShrinkToFitItsWidth) {
    DrawItem label = picture({0, 0}, {800, 200}, {1, 1, 1, 1});
    label.kind = DrawItem::Kind::Label;
    label.text = "Kelvora";
    label.fontSize = 80.0f;
    // Box: x from -400 to 400, window columns 100 to 300.
    struct Case {
        engine::TextAlignment alignment;
        int first, last;  // -1: anywhere in the box
    };
    for (const Case c : {Case{engine::TextAlignment::Left, 100, -1}, Case{engine::TextAlignment::Right, -1, 299}}) {
        label.alignment = c.alignment;
        const auto [first, last] = inkedColumns(draw({label}));
        if (c.first >= 0) {
            EXPECT_NEAR(first, c.first, 4);
        }
        if (c.last >= 0) {
            EXPECT_NEAR(last, c.last, 4);
        }
        EXPECT_LT(last - first, 120) << "80 layout units of the display face for 7 letters";
    }
    label.alignment = engine::TextAlignment::Center;
    auto [first, last] = inkedColumns(draw({label}));
    EXPECT_NEAR((first + last) / 2, 200, 2);

    label.text = "A label far too long for its box, shrunk to fit";
    std::tie(first, last) = inkedColumns(draw({label}));
    EXPECT_GE(first, 99);
    EXPECT_LE(last, 300);
    EXPECT_GT(last - first, 180) << "shrunk to the box's width, not further";

    // White text carries a dark outline, so both show.
    label.text = "Kelvora";
    const Picture p = draw({picture({0, 0}, {1080, 1920}, {0.5f, 0.8f, 0.4f, 1}), label});
    int white = 0;
    int dark = 0;
    for (int y = 200; y < 280; ++y) {
        for (int x = 100; x < 300; ++x) {
            if (sdl_test::channelDistance(p.at(x, y), 0xffffff) < 30) ++white;
            if (sdl_test::channelDistance(p.at(x, y), 0x2b2b2b) < 40) ++dark;
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_GT(dark, 25);
}

TEST_F(SdlRendererTest, SavesTheFrameAsAPngAndSaysWhyWhenItCannot) {
    const DrawList list{picture({0, 480}, {1080, 960}, {1, 0, 0, 1}), picture({0, -480}, {1080, 960}, {0, 0, 1, 1})};
    const Picture drawn = draw(list);
    ASSERT_TRUE(renderer.savePng(assets / "frame.png"));
    const Picture saved = Picture::load(assets / "frame.png");
    ASSERT_EQ(saved.width, 400);
    ASSERT_EQ(saved.height, 480);
    EXPECT_EQ(sdl_test::compare(saved, drawn, 0).closeShare, 1.0);
    EXPECT_THAT(saved.at(200, 100), IsColour(kRed));

    const auto nowhere = assets.path() / "no such folder" / "frame.png";
    EXPECT_FALSE(renderer.savePng(nowhere));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_THAT(log.lines().back(), ::testing::HasSubstr("could not save the screenshot " + nowhere.string()));
}

}  // namespace
