#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/DrawList.h"
#include "engine/services/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Letterbox.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/World.h"

namespace engine {
namespace {

// The receiver of every click in these tests: it records who was clicked.
class Recorder final : public Behaviour {
public:
    std::vector<std::string> clicks;
    std::function<void()> then;

    void Clicked(ObjectRef argument) {
        clicks.push_back(argument ? argument->name() : "<none>");
        if (then) then();
    }
    void Plain() { clicks.push_back("plain"); }
    void Throws() { throw std::runtime_error("boom"); }
};

const TypeRegistry* registerTestTypes(TypeRegistry& registry) {
    registerEngineTypes(registry);
    registry.add<Recorder>("Recorder")
        .method("Clicked", &Recorder::Clicked)
        .method("Plain", &Recorder::Plain)
        .method("Throws", &Recorder::Throws);
    return &registry;
}

// A game-like scene: a canvas root scaled so that its descendants' local
// positions are layout units, and a controller that receives the clicks.
class UiTest : public ::testing::Test {
protected:
    UiTest()
        : world(WorldOptions{.registry = registerTestTypes(registry)}),
          canvas(world.createObject("Canvas")),
          recorder(world.createObject("Controller").addComponent<Recorder>()) {
        canvas.setLocalScale(Vec3(kWorldUnitsPerLayoutUnit));
    }

    SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size = {100, 100}) {
        SceneObject& object = world.createObject(name, &parent);
        object.setLocalPosition(Vec3(position, 0));
        object.addComponent<RectTransform>().size = size;
        object.addComponent<Image>();
        return object;
    }

    // A button whose click records its own name.
    Button& button(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size = {100, 100}) {
        SceneObject& object = rect(parent, name, position, size);
        auto& b = object.addComponent<Button>();
        b.onClick.push_back({recorder.object().ref(), "Clicked", object.ref()});
        return b;
    }

    ScriptedInput& input() { return static_cast<ScriptedInput&>(world.input()); }
    CapturingLog& log() { return static_cast<CapturingLog&>(world.log()); }
    void tap(Vec2 at) {
        input().tap(at);
        world.step(1.0 / 60.0);
    }
    std::vector<std::string> names(const std::vector<SceneObject*>& objects) {
        std::vector<std::string> list;
        for (const SceneObject* o : objects) list.push_back(o->name());
        return list;
    }

    TypeRegistry registry;
    World world;
    SceneObject& canvas;
    Recorder& recorder;
};

using Clicks = std::vector<std::string>;

TEST_F(UiTest, TopmostReceivingObjectTakesTheTapAndItsNearestButtonClicks) {
    button(canvas, "Behind", {0, 0});
    SceneObject& panel = rect(canvas, "Panel", {0, 0}, {300, 300});
    EXPECT_EQ(world.ui().hitTest({10, 10}), &panel);
    EXPECT_EQ(world.ui().buttonAt({10, 10}), nullptr);
    tap({10, 10});
    EXPECT_EQ(recorder.clicks, Clicks{}) << "a panel in front blocks the button behind it";

    panel.getComponent<Image>()->receivesTaps = false;
    tap({10, 10});
    EXPECT_EQ(recorder.clicks, Clicks{"Behind"}) << "a panel that does not receive taps lets them through";

    // A label inside a button, over the button's own picture, clicks it.
    Button& withLabel = button(canvas, "WithLabel", {400, 0});
    SceneObject& label = world.createObject("Label", &withLabel.object());
    label.addComponent<RectTransform>().size = {80, 40};
    label.addComponent<Text>().text = "Play";
    EXPECT_EQ(world.ui().hitTest({400, 0}), &label);
    tap({400, 0});
    EXPECT_EQ(recorder.clicks, (Clicks{"Behind", "WithLabel"}));

    // The nearest button decides: when it is not interactable the tap stops
    // there, neither reaching a button further up nor one behind.
    Button& inner = button(withLabel.object(), "Inner", {0, 200});
    inner.interactable = false;
    EXPECT_EQ(world.ui().hitTest({400, 200}), &inner.object());
    EXPECT_EQ(world.ui().buttonAt({400, 200}), nullptr);
    tap({400, 200});
    EXPECT_EQ(recorder.clicks, (Clicks{"Behind", "WithLabel"}));
}

// A stuck object is drawn and tapped where its edge of the safe area puts
// it, on every screen shape, with everything under it; its own position
// stays. In a turned view it keeps to the edge the screen shows it by.
TEST_F(UiTest, StuckObjectsAreDrawnAndTappedAtTheSafeAreaEdge) {
    // A pause button in the canvas's bottom-left corner, a queue holder at
    // its top with a slot under it, and a lane that sticks to nothing.
    Button& pause = button(canvas, "Pause", {-460, -880});
    pause.object().getComponent<RectTransform>()->stick = {-1, -1};
    SceneObject& queue = world.createObject("Queue", &canvas);
    queue.setLocalPosition(Vec3(0, 880, 0));
    queue.addComponent<RectTransform>().stick = {0, 1};
    Button& slot = button(queue, "Slot", {300, 0});
    Button& lane = button(canvas, "Lane", {0, -400});

    struct Case {
        const char* shape;
        int width, height;
        WindowInsets insets;
        bool halfTurn;
    };
    const Case cases[] = {
        {"the canvas's shape", 540, 960, {}, false},
        {"a 19.5:9 phone with a notch", 390, 844, {47, 0, 34, 0}, false},
        {"a 4:3 tablet", 768, 1024, {}, false},
        {"a 22:9 phone turned to the far player", 360, 880, {30, 0, 20, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Letterbox(c.width, c.height, c.insets).describe(world.screen());
        world.screen().halfTurn = c.halfTurn;
        const LayoutRect safe = world.screen().safe;
        const float turn = c.halfTurn ? -1.0f : 1.0f;
        // Where each is shown: its canvas place, turned, then moved by as much
        // as the safe edge it keeps to lies past the canvas's.
        const Vec2 pauseAt = Vec2(-460, -880) * turn + Vec2(c.halfTurn ? safe.max.x - 540 : safe.min.x + 540,
                                                            c.halfTurn ? safe.max.y - 960 : safe.min.y + 960);
        const Vec2 slotAt = Vec2(300, 880) * turn + Vec2(0, c.halfTurn ? safe.min.y + 960 : safe.max.y - 960);
        const Vec2 laneAt = Vec2(0, -400) * turn;

        DrawList list;
        appendWorld(world, list);
        ASSERT_EQ(list.size(), 3u);
        const std::pair<const DrawItem*, Vec2> drawn[] = {{&list[0], pauseAt}, {&list[1], slotAt}, {&list[2], laneAt}};
        for (const auto& [item, at] : drawn) {
            const Vec2 centre = (item->corners[0] + item->corners[2]) * 0.5f;
            EXPECT_NEAR(centre.x, at.x, 1e-2f);
            EXPECT_NEAR(centre.y, at.y, 1e-2f);
        }
        const std::pair<Button*, Vec2> tapped[] = {{&pause, pauseAt}, {&slot, slotAt}, {&lane, laneAt}};
        for (const auto& [b, at] : tapped) {
            const Vec2 point = UiSystem::tapPoint(b->object(), world.screen());
            EXPECT_NEAR(point.x, at.x, 1e-2f);
            EXPECT_NEAR(point.y, at.y, 1e-2f);
            // Just inside the drawn rectangle's far corner still hits it; the
            // canvas place, where it is not drawn, does not.
            EXPECT_EQ(world.ui().buttonAt(at + Vec2(49, 49)), b);
        }
        EXPECT_EQ(pause.object().localPosition(), Vec3(-460, -880, 0));
        if (safe.min.y + 960 < -100) {
            EXPECT_EQ(world.ui().buttonAt(Vec2(-460, -880) * turn), nullptr);
        }
    }
}

TEST_F(UiTest, OnlyShownObjectsWithARectAndATapReceiverAreHit) {
    Button& target = button(canvas, "Target", {0, 0});
    SceneObject& hidden = rect(canvas, "HiddenPanel", {0, 0}, {300, 300});
    hidden.setActive(false);
    SceneObject& holder = world.createObject("InactiveHolder", &canvas);
    rect(holder, "PanelUnderInactiveParent", {0, 0}, {300, 300});
    holder.setActive(false);
    world.createObject("NoRect", &canvas).addComponent<Image>();
    SceneObject& quiet = rect(canvas, "QuietImageAndLabel", {0, 0});
    quiet.getComponent<Image>()->receivesTaps = false;
    quiet.addComponent<Text>().receivesTaps = false;
    SceneObject& prefab = world.createTemplate("Template");
    prefab.addComponent<RectTransform>().size = {5000, 5000};
    prefab.addComponent<Image>();
    EXPECT_EQ(world.ui().hitTest({0, 0}), &target.object());

    // An object destroyed this frame no longer takes taps.
    SceneObject& doomed = rect(canvas, "Doomed", {0, 0});
    EXPECT_EQ(world.ui().hitTest({0, 0}), &doomed);
    world.destroy(doomed);
    EXPECT_EQ(world.ui().hitTest({0, 0}), &target.object());

    EXPECT_EQ(world.ui().hitTest({51, 0}), nullptr);
    EXPECT_EQ(world.ui().hitTest({49, -49}), &target.object());
}

TEST_F(UiTest, RectanglesFollowParentScaleRotationAndPivot) {
    // Turned a quarter left and stretched along its own x: the child's
    // rectangle spans x 190..210 and y 0..200 on the canvas.
    SceneObject& parent = world.createObject("Parent", &canvas);
    parent.setLocalPosition({200, 0, 0});
    parent.setLocalEulerAngles({0, 0, 90});
    parent.setLocalScale({2, 1, 1});
    SceneObject& child = rect(parent, "Child", {50, 0}, {100, 20});
    // Flipped for the far side as scenes set it, pivot at the corner: spans
    // x -400..-300 and y -350..-300.
    SceneObject& flipped = rect(canvas, "Flipped", {-300, -300}, {100, 50});
    flipped.getComponent<RectTransform>()->pivot = {0, 0};
    flipped.setLocalEulerAngles({1, 1, 180});

    struct Case {
        Vec2 point;
        SceneObject* expected;
    };
    const Case cases[] = {
        {{200, 150}, &child},     {{200, 190}, &child},    {{195, 5}, &child},
        {{200, -50}, nullptr},    {{300, 0}, nullptr},     {{215, 100}, nullptr},
        {{-350, -325}, &flipped}, {{-250, -275}, nullptr}, {{-350, -360}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.ui().hitTest(c.point), c.expected) << "at (" << c.point.x << ", " << c.point.y << ")";
    }

    // Edge-on, a rectangle has no area left to tap.
    parent.setLocalEulerAngles({0, 90, 90});
    EXPECT_EQ(world.ui().hitTest({200, 0}), nullptr);
}

TEST_F(UiTest, PressAndReleaseMakeAClickOnlyOnTheSameButtonPerPointer) {
    button(canvas, "A", {-200, 0});
    button(canvas, "B", {200, 0});

    input().press(0, {-200, 0});
    input().release(0, {200, 0});
    world.step(1.0 / 60.0);
    EXPECT_EQ(recorder.clicks, Clicks{}) << "pressed on A, released on B";

    // A press may move within its button and be released a frame later.
    input().press(0, {-240, 40});
    world.step(1.0 / 60.0);
    input().release(0, {-160, -40});
    world.step(1.0 / 60.0);
    EXPECT_EQ(recorder.clicks, Clicks{"A"});

    // Two fingers at once, interleaved, each click their own button.
    input().press(0, {-200, 0});
    input().press(1, {200, 0});
    input().release(1, {200, 0});
    input().release(0, {-200, 0});
    world.step(1.0 / 60.0);
    EXPECT_EQ(recorder.clicks, (Clicks{"A", "B", "A"}));

    // A finger's release does not complete another finger's press.
    input().press(1, {200, 0});
    input().release(0, {200, 0});
    world.step(1.0 / 60.0);
    EXPECT_EQ(recorder.clicks, (Clicks{"A", "B", "A"}));
}

TEST_F(UiTest, AHandlerChangesWhatTheNextTapHitsNotItsOwn) {
    SceneObject& home = world.createObject("Home", &canvas);
    button(home, "Play", {0, 0});
    SceneObject& game = world.createObject("Game", &canvas);
    button(game, "Pause", {0, 0});
    game.setActive(false);
    recorder.then = [&] {
        home.setActive(false);
        game.setActive(true);
    };

    // Two taps at one spot in one frame: the first clicks Play, whose handler
    // swaps the panels, so the second finds Pause.
    input().tap({0, 0});
    input().tap({0, 0});
    world.step(1.0 / 60.0);
    EXPECT_EQ(recorder.clicks, (Clicks{"Play", "Pause"}));
}

TEST_F(UiTest, BindingsRunInOrderWithTheirArgumentsAndFailuresAreLogged) {
    SceneObject& lane = world.createObject("Lane3", &canvas);
    SceneObject& gone = world.createObject("Gone");
    Button& b = button(canvas, "Multi", {0, 0});
    const ObjectRef controller = recorder.object().ref();
    b.onClick = {
        {controller, "Clicked", lane.ref()}, {controller, "Plain", {}},
        {gone.ref(), "Plain", {}},           {controller, "Nope", {}},
        {controller, "Throws", {}},          {controller, "Clicked", {}},
    };
    world.destroy(gone);
    world.step(1.0 / 60.0);

    tap({0, 0});
    EXPECT_EQ(recorder.clicks, (Clicks{"Lane3", "plain", "<none>"}));
    EXPECT_EQ(log().lines(), (std::vector<std::string>{
                                 "click on 'Multi': handler \"Plain\" has no target object",
                                 "click on 'Multi': no handler \"Nope\" on 'Controller'",
                                 "error in click handler Throws of Recorder on 'Controller': boom",
                             }));
}

TEST_F(UiTest, ButtonsClickAtTimeScaleZero) {
    button(canvas, "Resume", {0, 0});
    world.setTimeScale(0.0);
    tap({0, 0});
    EXPECT_EQ(recorder.clicks, Clicks{"Resume"});
}

TEST_F(UiTest, DrawingOrderIsSiblingOrderAndDecidesTheTopmost) {
    Button& a = button(canvas, "A", {0, 0});
    button(canvas, "B", {0, 0});
    SceneObject& c = rect(canvas, "C", {0, 0});
    rect(c, "C1", {500, 0});
    world.createObject("Bare", &canvas);
    SceneObject& other = world.createObject("OtherRoot");
    button(other, "D", {0, 500});

    EXPECT_EQ(names(world.ui().shownInDrawingOrder()), (Clicks{"A", "B", "C", "C1", "D"}));
    EXPECT_EQ(world.ui().hitTest({0, 0}), &c);

    c.setAsFirstSibling();
    a.object().setSiblingIndex(1);
    EXPECT_EQ(names(world.ui().shownInDrawingOrder()), (Clicks{"C", "C1", "A", "B", "D"}));
    EXPECT_EQ(world.ui().hitTest({0, 0})->name(), "B");

    world.find("Canvas/B")->setActive(false);
    EXPECT_EQ(world.ui().hitTest({0, 0}), &a.object());
    Button& plain = button(canvas, "Plain", {0, -500});
    plain.onClick = {{recorder.object().ref(), "Plain", {}}};
    std::vector<SceneObject*> buttons;
    for (Button* found : world.ui().shownButtonsWithHandler("Clicked")) buttons.push_back(&found->object());
    EXPECT_EQ(names(buttons), (Clicks{"A", "D"}));
}

}  // namespace
}  // namespace engine
