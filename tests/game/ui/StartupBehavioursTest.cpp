/*
 * Exercises the components that act when a scene starts, by building a world, filling in their
 * fields and stepping frames by hand. StartupTest holds the type registry, the log and the world,
 * and can replace the world to get another screen size. Components are wired up before the first
 * step, because their start work happens inside it. LoadPlayerTest adds a scene with templates,
 * origins and targets, which its tests may trim before stepping. Several tests end by requiring an
 * empty log, so missing references have to be tolerated silently.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/ui/ScreenAdaption.h"
#include "game/ui/loadPlayer.h"
#include "game/ui/sliderScript.h"

namespace {

// One 60 Hz frame in seconds, so 60 calls of step() make one second of game time.
constexpr double kFrame = 1.0 / 60;

class StartupTest : public ::testing::Test {
protected:
    // The world is given pointers to the registry and the log. Members are destroyed in reverse
    // order, so declaring it after them makes it go first.
    engine::TypeRegistry registry;
    engine::CapturingLog log;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        registerGameTypes(registry);
        makeWorld({});
    }

    void makeWorld(engine::Screen screen) {
        // The old world goes before its successor is built. The log is kept, so a check for an
        // empty log at the end of a test covers each world the test made.
        world.reset();
        engine::WorldOptions options;
        options.registry = &registry;
        options.log = &log;
        options.screen = screen;
        world = std::make_unique<engine::World>(options);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world->step(kFrame);
    }
};

void expectNear(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ----- ScreenAdaption ---------------------------------------------------------

struct ScreenCase {
    int width;
    int height;
    // Expected factor: the screen's width / height divided by 480 / 854. For 1080 x 2340 that is
    // 0.461538 / 0.562061 = 0.821154, and 480 x 854 itself gives 1.
    float scale;
};

TEST_F(StartupTest, TheLayoutIsScaledToTheScreenRatioBeforeTheFirstFrame) {
    const std::array<ScreenCase, 6> cases{{
        {1080, 1920, 1.000781f},
        {720, 1280, 1.000781f},
        {480, 854, 1.0f},
        {1080, 2340, 0.821154f},
        {1440, 3200, 0.800625f},
        {1536, 2048, 1.334375f},
    }};
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The screen is fixed in the world's options, so each size needs a world of its own.
        makeWorld({c.width, c.height});
        engine::SceneObject& layout = world->createObject("Layout");
        auto& adaption = world->createObject("Adaption").addComponent<ScreenAdaption>();
        adaption.parent = layout.ref();
        // Adding the component must not scale yet; parent is assigned after addComponent and only
        // has to be set by the first step.
        EXPECT_EQ(layout.localScale(), engine::Vec3(1.0f));
        world->step(kFrame);
        expectNear(layout.localScale(), engine::Vec3(c.scale), 1e-6f);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StartupTest, NoParentOrAScreenWithoutAreaLeavesTheScaleAlone) {
    auto& noParent = world->createObject("NoParent").addComponent<ScreenAdaption>();
    world->step(kFrame);
    // Shows that the component really started without a parent, rather than passing because it
    // never ran.
    EXPECT_TRUE(noParent.started());

    // A zero height would divide by zero in the ratio, and a zero width would shrink the layout to
    // nothing.
    for (const engine::Screen screen : {engine::Screen{0, 1920}, engine::Screen{1080, 0}}) {
        makeWorld(screen);
        engine::SceneObject& layout = world->createObject("Layout");
        world->createObject("Adaption").addComponent<ScreenAdaption>().parent = layout.ref();
        world->step(kFrame);
        EXPECT_EQ(layout.localScale(), engine::Vec3(1.0f));
    }
    EXPECT_TRUE(log.lines().empty());
}

// ----- sliderScript -----------------------------------------------------------

TEST_F(StartupTest, TheFirstSliderScriptStaysTheInstance) {
    auto& first = world->createObject("Slider1").addComponent<sliderScript>();
    auto& second = world->createObject("Slider2").addComponent<sliderScript>();
    // No frame has run yet: the instance is already registered when the component is added, and
    // the second one does not replace it.
    EXPECT_EQ(world->service<sliderScript>(), &first);
    EXPECT_NE(world->service<sliderScript>(), &second);
}

// ----- loadPlayer ---------------------------------------------------------------

// Three figure templates, where they start, and where they go. The first
// target is offset and scaled, so moving in its space differs visibly from
// moving in world space.
class LoadPlayerTest : public StartupTest {
protected:
    static constexpr float kHolderScale = 0.5f;
    // Must equal targets[0], which is where SetUp puts the holder; attachedAt() relies on it.
    const engine::Vec3 holderPosition{1.0f, 2.0f, 0.0f};
    const std::array<engine::Vec3, 3> origins{{{0.0f, -4.0f, 0.0f}, {2.0f, -4.0f, 0.0f}, {-3.0f, -4.0f, 0.0f}}};
    // Used twice: as the world positions of the Anim objects and as the local positions the
    // figures end at. Figure 1 heads for (3, 0, 0) in the holder's space, which is (2.5, 2, 0) in
    // the world.
    const std::array<engine::Vec3, 3> targets{{{1.0f, 2.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {-2.0f, 4.0f, 0.0f}}};

    loadPlayer* loader = nullptr;
    engine::SceneObject* holder = nullptr;

    void SetUp() override {
        // The base makes the world that the rest fills. No frame is stepped here, so a test can
        // still change the loader's lists before it starts.
        StartupTest::SetUp();
        loader = &world->createObject("LoadPlayer").addComponent<loadPlayer>();
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& figure = world->createTemplate("Figure" + std::to_string(i));
            // A child inside the template, to show later that whole hierarchies are copied.
            world->createObject("Body", &figure);
            loader->players.push_back(engine::TemplateRef{figure.ref()});

            engine::SceneObject& origin = world->createObject("Origin" + std::to_string(i));
            origin.setPosition(origins[i]);
            loader->playersOrigionalposition.push_back(origin.ref());

            engine::SceneObject& target = world->createObject("Anim" + std::to_string(i));
            target.setPosition(targets[i]);
            loader->playersAnimposition.push_back(target.ref());
        }
        holder = loader->playersAnimposition[0].get();
        holder->setLocalScale(engine::Vec3(kHolderScale));
    }

    engine::SceneObject* figure(int i) const { return holder->find("Figure" + std::to_string(i)); }

    // Where figure i sits in the holder's space right after being attached.
    engine::Vec3 attachedAt(int i) const { return (origins[i] - holderPosition) / kHolderScale; }
};

TEST_F(LoadPlayerTest, TheFiguresBecomeChildrenOfTheFirstTargetAndSlideThereInItsSpace) {
    world->step(kFrame);
    ASSERT_EQ(holder->childCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(figure(i), nullptr);
        EXPECT_EQ(holder->child(static_cast<std::size_t>(i)), figure(i));
        EXPECT_NE(figure(i)->find("Body"), nullptr);
    }
    // A hit here would be a loose copy left outside the holder.
    EXPECT_EQ(world->find("Figure1"), nullptr);

    frames(60);  // one second: the slide starts counting in the frame after the first
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // One second is half of the two-second linear slide. Figure 0 goes from (-2, -12, 0) to
        // (1, 2, 0) and is at (-0.5, -5, 0) by now.
        expectNear(figure(i)->localPosition(), (attachedAt(i) + targets[i]) * 0.5f, 1e-3f);
    }

    frames(60);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectNear(figure(i)->localPosition(), targets[i], 1e-5f);
        expectNear(figure(i)->position(), holderPosition + targets[i] * kHolderScale, 1e-5f);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LoadPlayerTest, PausingStopsTheFiguresUntilTheGameResumes) {
    // The first frame does not count towards the slide, so 29 frames of it have passed.
    frames(30);
    std::array<engine::Vec3, 3> paused{};
    for (int i = 0; i < 3; ++i) paused[i] = figure(i)->localPosition();
    // Guards the test itself: the figures must be under way before the pause means anything.
    EXPECT_NE(paused[1], attachedAt(1));

    world->setTimeScale(0.0);
    // Three seconds, longer than the whole slide, so time leaking through the pause would show.
    frames(180);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(figure(i)->localPosition(), paused[i]);

    world->setTimeScale(1.0);
    // 29 frames before the pause and 91 after it make the 120 of the full slide.
    frames(91);
    for (int i = 0; i < 3; ++i) expectNear(figure(i)->localPosition(), targets[i], 1e-5f);
}

TEST_F(LoadPlayerTest, ShortListsAndMissingEntriesSkipOnlyWhatIsMissing) {
    // Two templates, figure 1 with an empty origin entry, one target only.
    loader->players.pop_back();
    loader->playersOrigionalposition[1] = nullptr;
    loader->playersAnimposition.resize(1);
    // One starting frame plus the 120 frames of the slide.
    frames(121);

    EXPECT_EQ(holder->childCount(), 1u);
    ASSERT_NE(figure(0), nullptr);
    expectNear(figure(0)->localPosition(), targets[0], 1e-5f);
    // Without an origin figure 1 is not made at all, neither under the holder nor loose in the
    // world.
    EXPECT_EQ(world->find("Figure1"), nullptr);
    EXPECT_EQ(world->find("Figure2"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LoadPlayerTest, WithoutTargetsTheFiguresStayWhereTheyWereMade) {
    loader->playersAnimposition.clear();
    frames(121);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const engine::SceneObject* made = world->find("Figure" + std::to_string(i));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->parent(), nullptr);
        // Compared exactly: with no target there is no reparenting or sliding that could round the
        // position.
        EXPECT_EQ(made->position(), origins[i]);
    }
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
