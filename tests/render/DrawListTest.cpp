/*
 * Checks how appendWorld turns a world of scene objects into a flat list of draw items. The
 * fixture builds a world with one scaled canvas, and its helpers hang rectangles with an image or
 * a text below it. A test changes those objects and calls draw, which builds a new list from the
 * world as it is at that moment, so an older list does not follow later changes. Corners, sizes
 * and font sizes are compared in layout units, the order of items by name.
 */
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/World.h"

namespace engine {
namespace {

// A canvas root scaled like the game's, so that local positions below it are
// layout units.
class DrawListTest : public ::testing::Test {
protected:
    // The types are registered inside the initializer of world, so that the world is handed a
    // filled registry; registry is declared first and is therefore already constructed.
    DrawListTest() : world(WorldOptions{.registry = registered(registry)}), canvas(world.createObject("Canvas")) {
        canvas.setLocalScale(Vec3(kWorldUnitsPerLayoutUnit));
    }

    static const TypeRegistry* registered(TypeRegistry& r) {
        registerEngineTypes(r);
        return &r;
    }

    // The position is where the pivot lies, by default the middle: size 200 by 100 at (0, 500)
    // spans x -100..100 and y 450..550.
    SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size) {
        SceneObject& object = world.createObject(name, &parent);
        object.setLocalPosition(Vec3(position, 0.0f));
        object.addComponent<RectTransform>().size = size;
        return object;
    }
    Image& picture(SceneObject& parent, const std::string& name, Vec2 position = {0, 0}, Vec2 size = {100, 100}) {
        Image& image = rect(parent, name, position, size).addComponent<Image>();
        // The sprite takes the object's name, so names() can tell which object an item came from.
        image.sprite.name = name;
        return image;
    }
    Text& label(SceneObject& parent, const std::string& name, Vec2 position = {0, 0}, Vec2 size = {100, 100}) {
        Text& text = rect(parent, name, position, size).addComponent<Text>();
        text.text = name;
        return text;
    }

    DrawList draw() const {
        DrawList list;
        appendWorld(world, list);
        return list;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const DrawItem& item : draw()) out.push_back(item.kind == DrawItem::Kind::Label ? item.text : item.sprite);
        return out;
    }

    // The order matters: world points to registry, and canvas refers to an object that world made.
    TypeRegistry registry;
    World world;
    SceneObject& canvas;
};

// For an unturned item the corners run lower left, lower right, upper right, upper left, with y
// upwards.
void expectCorners(const DrawItem& item, const std::array<Vec2, 4>& expected) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(item.corners[i].x, expected[i].x, 1e-2f) << "corner " << i;
        EXPECT_NEAR(item.corners[i].y, expected[i].y, 1e-2f) << "corner " << i;
    }
}

TEST_F(DrawListTest, LabelTurnedHalfRoundHasItsCornersSwappedAndKeepsItsFontSize) {
    // Side 2's texts face the second player: turned 180 degrees about z.
    Text& text = label(canvas, "100", {0, 500}, {200, 100});
    text.fontSize = 60.0f;
    text.bold = true;
    text.alignment = TextAlignment::Right;
    // A half turn takes an offset (x, y) from the middle to (-x, -y), so the lower left corner
    // (-100, 450) ends up at (100, 550) and is still listed first.
    text.object().setLocalEulerAngles({0, 0, 180});

    const DrawList list = draw();
    ASSERT_EQ(list.size(), 1u);
    const DrawItem& item = list[0];
    EXPECT_EQ(item.kind, DrawItem::Kind::Label);
    expectCorners(item, {{{100, 550}, {-100, 550}, {-100, 450}, {100, 450}}});
    EXPECT_NEAR(item.size.x, 200.0f, 1e-2f);
    EXPECT_NEAR(item.size.y, 100.0f, 1e-2f);
    EXPECT_NEAR(item.fontSize, 60.0f, 1e-2f);
    EXPECT_TRUE(item.bold);
    EXPECT_EQ(item.alignment, TextAlignment::Right);
}

TEST_F(DrawListTest, PivotPlacesTheRectangleAroundTheAnchoredPosition) {
    Image& image = picture(canvas, "bar", {10, 20}, {100, 50});
    // The pivot is the upper left corner: x runs from 10 - 0 * 100 = 10 to 110, y from 20 - 1 * 50
    // = -30 to 20.
    image.object().getComponent<RectTransform>()->pivot = {0.0f, 1.0f};

    const DrawList list = draw();
    ASSERT_EQ(list.size(), 1u);
    expectCorners(list[0], {{{10, -30}, {110, -30}, {110, 20}, {10, 20}}});
    EXPECT_EQ(list[0].sprite, "bar");
}

TEST_F(DrawListTest, ScaleAndRotationComposeThroughEveryParent) {
    SceneObject& group = rect(canvas, "group", {100, 0}, {0, 0});
    group.setLocalScale({2, 3, 1});
    SceneObject& inner = rect(group, "inner", {10, 10}, {0, 0});
    inner.setLocalScale({0.5f, 0.5f, 1});
    Text& text = label(inner, "x", {20, 20}, {40, 40});
    text.fontSize = 10.0f;

    DrawList list = draw();
    ASSERT_EQ(list.size(), 1u);
    // Centre: 100 + 2 * (10 + 0.5 * 20) = 140, 3 * (10 + 0.5 * 20) = 60;
    // half extents 2 * 0.5 * 20 = 20 and 3 * 0.5 * 20 = 30.
    expectCorners(list[0], {{{120, 30}, {160, 30}, {160, 90}, {120, 90}}});
    EXPECT_NEAR(list[0].size.x, 40.0f, 1e-2f);
    EXPECT_NEAR(list[0].size.y, 60.0f, 1e-2f);
    // The font follows the vertical scale, 10 * 3 * 0.5 = 15; the horizontal one would give 10.
    EXPECT_NEAR(list[0].fontSize, 15.0f, 1e-2f);

    // A quarter turn of the group carries the child around the group's origin.
    group.setLocalScale({1, 1, 1});
    group.setLocalEulerAngles({0, 0, 90});
    // The corner at local (10, 10) goes to (-10, 10), which from the group's (100, 0) is (90, 10).
    list = draw();
    ASSERT_EQ(list.size(), 1u);
    // Unturned, the child's rectangle spans x 110..130, y 10..30 around the
    // group at (100, 0); turned, local (x, y) goes to (-y, x).
    expectCorners(list[0], {{{90, 10}, {90, 30}, {70, 30}, {70, 10}}});
}

TEST_F(DrawListTest, ColourAndFillAreClampedAndInvisibleItemsLeftOut) {
    Image& red = picture(canvas, "red");
    red.color = {255.0f, 0.5f, -1.0f, 2.0f};
    red.fillAmount = 1.5f;
    red.fillMethod = FillMethod::Radial;
    // Clamped to 0, this fill leaves nothing to draw; the next four fall out for no opacity, no
    // width, no height and no text.
    picture(canvas, "unfilled").fillAmount = -0.2f;
    picture(canvas, "clear").color.a = 0.0f;
    picture(canvas, "flat", {0, 0}, {0, 100});
    Image& squashed = picture(canvas, "squashed");
    squashed.object().setLocalScale({1, 0, 1});
    label(canvas, "").text.clear();
    Text& dim = label(canvas, "dim");
    dim.color = {0.2f, 3.0f, 0.4f, 0.5f};

    const DrawList list = draw();
    ASSERT_EQ(names(), (std::vector<std::string>{"red", "dim"}));
    EXPECT_EQ(list[0].color, (Color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(list[0].fillAmount, 1.0f);
    EXPECT_EQ(list[0].fillMethod, FillMethod::Radial);
    EXPECT_EQ(list[1].color, (Color{0.2f, 1.0f, 0.4f, 0.5f}));
    // The stored values stay as the game set them.
    EXPECT_EQ(red.color.r, 255.0f);
}

TEST_F(DrawListTest, HiddenParentsLeaveTheirChildrenOut) {
    SceneObject& panel = picture(canvas, "panel").object();
    SceneObject& button = picture(panel, "button").object();
    label(button, "caption");
    picture(canvas, "field");

    EXPECT_EQ(names(), (std::vector<std::string>{"panel", "button", "caption", "field"}));
    // The flag is changed on the panel alone, yet button and caption go with it.
    panel.setActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"field"}));
    panel.setActive(true);
    button.setActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"panel", "field"}));
}

TEST_F(DrawListTest, ObjectsDrawBeforeTheirChildrenAndSiblingsInOrder) {
    SceneObject& first = picture(canvas, "first").object();
    // One object with both an image and a text gives two items, the image first, and its child
    // follows them.
    first.addComponent<Text>().text = "first's label";
    picture(first, "child");
    picture(canvas, "second");
    SceneObject& third = picture(canvas, "third").object();

    EXPECT_EQ(names(), (std::vector<std::string>{"first", "first's label", "child", "second", "third"}));
    // Moving third in the hierarchy is enough to move its item to the front of the list; the
    // others keep their order.
    third.setAsFirstSibling();
    EXPECT_EQ(names(), (std::vector<std::string>{"third", "first", "first's label", "child", "second"}));
}

}  // namespace
}  // namespace engine
