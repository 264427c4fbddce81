// What each kind of tween animates: its start value, halfway value and end
// value, read back from the scene.
#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tween_test {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::TweenManager;
using engine::Vec3;
using Vec4 = glm::vec4;

// Runs one parameterised test over a table of tween kinds, plus two separate tests for an alpha
// fade without an image and for chained scale tweens. Each KindCase carries callbacks that start a
// tween, set its start value and read the property back as a Vec4, so positions, scales and
// colours share the same comparisons. The order matters: the tween is made first, the start value
// set next, and only then are frames stepped, which shows that the value is taken at the first
// step.
Vec4 rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

struct KindCase {
    const char* name;
    // Sets the value the tween will start from, after the tween is made.
    std::function<void(SceneObject&)> prepare;
    std::function<void(TweenManager&, SceneObject&)> start;
    std::function<Vec4(const SceneObject&)> read;
    // Uses the layout that read returns, which need not be r, g, b, a.
    Vec4 from;
    Vec4 to;
};

class TweenKindTest : public TweenFixture, public ::testing::WithParamInterface<KindCase> {};
class TweenKindsTest : public TweenFixture {};

TEST_P(TweenKindTest, RunsFromTheValueAtTheFirstStepToTheTarget) {
    const KindCase& kind = GetParam();
    // Under a moved and scaled parent, so world and local values differ.
    auto& parent = world.createObject("Parent");
    // With this parent, world x = 12 is local x = (12 - 10) / 2 = 1, so a tween that mixed up the
    // two spaces would miss its values.
    parent.setPosition(Vec3(10, 0, 0));
    parent.setLocalScale(Vec3(2.0f));
    auto& target = world.createObject("Target", &parent);
    // Both components are present for every case because the colour helpers dereference them
    // without a null check.
    target.addComponent<engine::Image>();
    target.addComponent<engine::Text>();
    bool done = false;
    kind.start(tweens, target);
    // A second tween of the same length acts as a clock: done shows that the full second has
    // passed by frame 60.
    tweens.value(target, 0, 1, 1.0).onComplete([&] { done = true; });
    kind.prepare(target);

    frames(30);
    const Vec4 half = kind.read(target);
    // For MoveInWorldSpace the halfway x is 0.5 * (12 + 20) = 16.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(half[i], 0.5f * (kind.from[i] + kind.to[i]), 1e-4f) << "component " << i;
    frames(30);
    ASSERT_TRUE(done);
    // Compared exactly: the last step must land on the target itself, with no rounding left over.
    EXPECT_EQ(kind.read(target), kind.to);
}

// The fourth component is padded with 0 to match the zero in the cases' from and to.
Vec4 worldPosition(const SceneObject& o) {
    return Vec4(o.position(), 0);
}
Vec4 localPosition(const SceneObject& o) {
    return Vec4(o.localPosition(), 0);
}
Vec4 localScale(const SceneObject& o) {
    return Vec4(o.localScale(), 0);
}
Vec4 imageColor(const SceneObject& o) {
    return rgba(o.getComponent<engine::Image>()->color);
}
Vec4 textColor(const SceneObject& o) {
    return rgba(o.getComponent<engine::Text>()->color);
}
void setImageColor(SceneObject& o, const Color& c) {
    o.getComponent<engine::Image>()->color = c;
}
void setTextColor(SceneObject& o, const Color& c) {
    o.getComponent<engine::Text>()->color = c;
}

// Every tween here must last 1.0 s, since the test reads its values at frames 30 and 60.
std::vector<KindCase> kindCases() {
    return {KindCase{"MoveInWorldSpace", [](SceneObject& o) { o.setPosition(Vec3(12, 0, 0)); },
                     [](TweenManager& t, SceneObject& o) { t.move(o, Vec3(20, 4, 0), 1.0); }, worldPosition,
                     Vec4(12, 0, 0, 0), Vec4(20, 4, 0, 0)},
            KindCase{"MoveInLocalSpace", [](SceneObject& o) { o.setLocalPosition(Vec3(1, 1, 0)); },
                     [](TweenManager& t, SceneObject& o) { t.moveLocal(o, Vec3(5, 3, 0), 1.0); }, localPosition,
                     Vec4(1, 1, 0, 0), Vec4(5, 3, 0, 0)},
            KindCase{"ScaleAllAxes", [](SceneObject& o) { o.setLocalScale(Vec3(0)); },
                     [](TweenManager& t, SceneObject& o) { t.scale(o, Vec3(1.5f), 1.0); }, localScale, Vec4(0, 0, 0, 0),
                     Vec4(1.5f, 1.5f, 1.5f, 0)},
            KindCase{"ScaleOneAxis", [](SceneObject& o) { o.setLocalScale(Vec3(2, 1, 3)); },
                     [](TweenManager& t, SceneObject& o) { t.scaleAxis(o, engine::Axis::Y, 0.85f, 1.0); }, localScale,
                     Vec4(2, 1, 3, 0), Vec4(2, 0.85f, 3, 0)},
            KindCase{"ImageColorAboveOneIsKept",
                     [](SceneObject& o) {
                         setImageColor(o, {1, 1, 1, 1});
                     },
                     [](TweenManager& t, SceneObject& o) {
                         // Red passes 0.5 * (1 + 255) = 128 halfway, so a clamp to 1 would show
                         // there as well as at the end.
                         t.imageColor(o, {255, 0, 0.5f, 0}, 1.0);
                     },
                     imageColor, Vec4(1, 1, 1, 1), Vec4(255, 0, 0.5f, 0)},
            KindCase{"TextColor",
                     [](SceneObject& o) {
                         setTextColor(o, {0, 0, 0, 1});
                     },
                     [](TweenManager& t, SceneObject& o) {
                         t.textColor(o, {1, 1, 1, 0}, 1.0);
                     },
                     textColor, Vec4(0, 0, 0, 1), Vec4(1, 1, 1, 0)},
            // With both components, only the image fades, and only its alpha.
            KindCase{"AlphaOfTheImageFirst",
                     [](SceneObject& o) {
                         setImageColor(o, {0.2f, 0.4f, 0.6f, 0.8f});
                     },
                     [](TweenManager& t, SceneObject& o) { t.alpha(o, 0, 1.0); },
                     [](const SceneObject& o) {
                         // Packs two colours into one value: the image's red, blue and alpha, then
                         // the text's alpha. Halfway the image's alpha is 0.4 while the text's
                         // must still be 1, a value prepare does not set.
                         return Vec4(imageColor(o).r, imageColor(o).b, imageColor(o).a, textColor(o).a);
                     },
                     Vec4(0.2f, 0.6f, 0.8f, 1), Vec4(0.2f, 0.6f, 0, 1)}};
}

// Test names and failure messages show the case by name, not as bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}
// GoogleTest needs these names to be unique and free of spaces and punctuation.
std::string caseName(const ::testing::TestParamInfo<KindCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenKindTest, ::testing::ValuesIn(kindCases()), caseName);

TEST_F(TweenKindsTest, AlphaFadesATextWhenThereIsNoImage) {
    auto& label = world.createObject("Label");
    label.addComponent<engine::Text>().color = {0.5f, 0.5f, 0.5f, 1};
    tweens.alpha(label, 0, 1.0);
    frames(30);
    EXPECT_EQ(label.getComponent<engine::Text>()->color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

// A bob as the game builds it: two one-axis scale tweens, each started by the
// other's completion.
TEST_F(TweenKindsTest, ScaleLoopOnOneAxisReachesEachEndOnTime) {
    auto& leg = world.createObject("Leg");
    leg.setLocalScale(Vec3(1.2f, 1, 1));
    std::function<void()> squash;
    // Captures squash by reference while it is still empty; that works because it is called only
    // on completion, after the assignment below. Both functions must outlive the frames stepped
    // here.
    std::function<void()> stretch = [&] {
        tweens.scaleAxis(leg, engine::Axis::Y, 1.0f, 0.4).onComplete([&] { squash(); });
    };
    squash = [&] { tweens.scaleAxis(leg, engine::Axis::Y, 0.85f, 0.4).onComplete([&] { stretch(); }); };
    squash();

    std::vector<float> heights;
    // Each tween takes 0.4 * 60 = 24 frames, so 96 frames cover four of them. heights[i] holds the
    // value after frame i + 1.
    for (int i = 0; i < 96; ++i) {
        frames(1);
        heights.push_back(leg.localScale().y);
    }
    EXPECT_EQ(heights[23], 0.85f);  // frame 24: 0.4 s
    EXPECT_EQ(heights[47], 1.0f);   // frame 48: 0.8 s
    // A frame lost at each handover would add up and miss the ends checked here and at frame 96.
    EXPECT_EQ(heights[71], 0.85f);
    EXPECT_EQ(heights[95], 1.0f);
    // The axis that is not animated keeps its value through all four tweens.
    EXPECT_EQ(leg.localScale().x, 1.2f);
}

}  // namespace
}  // namespace tween_test
