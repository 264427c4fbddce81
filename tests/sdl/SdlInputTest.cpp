// Window events into pointer events, the back key and going to the
// background, under SDL's offscreen video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Letterbox.h"
#include "engine/ui/UiSystem.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using engine::PointerEvent;
using Kind = engine::PointerEvent::Kind;

// A square window: the canvas fills its middle 540 x 960 pixels, with bars of
// 210 pixels on either side.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Keeps the GL driver, and the leaks the sanitizers find in it, out.
        setenv("KELVORA_RENDERER", "software", 1);
        window_ = std::make_unique<engine::SdlWindow>(engine::WindowOptions{.width = 960, .height = 960}, log_);
        input_ = std::make_unique<engine::SdlInput>(window_->window());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window_->window());
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = touch;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }
    void key(SDL_Keycode sym) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        SDL_PushEvent(&event);
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.windowID = SDL_GetWindowID(window_->window());
        SDL_PushEvent(&event);
    }
    std::vector<PointerEvent> frame() {
        input_->pollEvents();
        return input_->beginFrame();
    }

    engine::CapturingLog log_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::SdlInput> input_;
};

void expectEvent(const PointerEvent& event, Kind kind, int pointer, engine::Vec2 position) {
    EXPECT_EQ(event.kind, kind);
    EXPECT_EQ(event.pointer, pointer);
    EXPECT_NEAR(event.position.x, position.x, 0.01f);
    EXPECT_NEAR(event.position.y, position.y, 0.01f);
}

TEST_F(SdlInputTest, MouseAndTwoFingersAreIndependentPointersAtLetterboxedCanvasPoints) {
    ASSERT_EQ(window_->pixelSize().width, 960);
    mouse(SDL_MOUSEBUTTONDOWN, 480, 480);
    finger(SDL_FINGERDOWN, 101, 0.21875f, 0.75f);  // pixel (210, 720): the canvas's left edge
    finger(SDL_FINGERDOWN, 202, 0.78125f, 0.0f);   // pixel (750, 0): the top-right corner
    // The copies SDL makes of a finger as a mouse click, and of a click as a
    // finger, are not taken twice.
    mouse(SDL_MOUSEBUTTONDOWN, 600, 600, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    finger(SDL_FINGERUP, 101, 0.21875f, 0.75f);
    mouse(SDL_MOUSEBUTTONUP, 100, 0);  // in the left bar: off the canvas
    finger(SDL_FINGERUP, 202, 0.78125f, 0.0f);

    const auto events = frame();
    ASSERT_EQ(events.size(), 6u);
    expectEvent(events[0], Kind::Press, 0, {0.0f, 0.0f});
    expectEvent(events[1], Kind::Press, 1, {-540.0f, -480.0f});
    expectEvent(events[2], Kind::Press, 2, {540.0f, 960.0f});
    expectEvent(events[3], Kind::Release, 1, {-540.0f, -480.0f});
    expectEvent(events[4], Kind::Release, 0, {-760.0f, 960.0f});
    expectEvent(events[5], Kind::Release, 2, {540.0f, 960.0f});
    EXPECT_TRUE(frame().empty());

    // A lifted finger's id is free for the next one.
    finger(SDL_FINGERDOWN, 303, 0.5f, 0.5f);
    const auto next = frame();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].pointer, 1);
}

TEST_F(SdlInputTest, EscapeAndTheAndroidBackKeyAreTheBackKeyForOneFrame) {
    for (const SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        key(sym);
        frame();
        EXPECT_TRUE(input_->backKeyWentDown()) << SDL_GetKeyName(sym);
        frame();
        EXPECT_FALSE(input_->backKeyWentDown()) << SDL_GetKeyName(sym);
    }
    key(SDLK_SPACE);
    frame();
    EXPECT_FALSE(input_->backKeyWentDown());
    EXPECT_FALSE(input_->closeRequested());
}

TEST_F(SdlInputTest, ClosingTheWindowAsksToQuit) {
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    frame();
    EXPECT_TRUE(input_->closeRequested());
    EXPECT_FALSE(input_->wentToBackground());
}

// A minimise, a focus loss and a phone's app leaving the screen are each seen
// by the next frame and that frame only; a minimise that also takes the focus
// is one background, not two. Showing the window again, or the focus coming
// back, is no news.
TEST_F(SdlInputTest, AMinimiseOrAFocusLossIsGoingToTheBackgroundForOneFrame) {
    struct Case {
        const char* name;
        std::vector<SDL_WindowEventID> windowEvents;
        bool appToBackground;
        bool expected;
    };
    const Case cases[] = {
        {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, false, true},
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, false, true},
        {"minimised and focus lost", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}, false, true},
        {"app to the background", {}, true, true},
        {"restored, focus gained", {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, false, false},
        {"moved, resized", {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_SIZE_CHANGED}, false, false},
    };
    for (const Case& c : cases) {
        for (const SDL_WindowEventID id : c.windowEvents) windowEvent(id);
        if (c.appToBackground) {
            SDL_Event event{};
            event.type = SDL_APP_WILLENTERBACKGROUND;
            SDL_PushEvent(&event);
        }
        frame();
        EXPECT_EQ(input_->wentToBackground(), c.expected) << c.name;
        EXPECT_FALSE(input_->backKeyWentDown()) << c.name;
        frame();
        EXPECT_FALSE(input_->wentToBackground()) << c.name;
    }
    EXPECT_FALSE(input_->closeRequested());
}

// The game's own scene reading the window's input: a click on "Computer"
// starts a match, and a minimise a few seconds in pauses it in the very next
// frame, pause card up and time stopped; restoring the window leaves it
// paused.
TEST_F(SdlInputTest, MinimisingTheWindowPausesARunningMatchOfTheGame) {
    sdl_test::GameSceneDriver game(1, *input_);
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            input_->pollEvents();
            game.step();
        }
    };
    frames(120);
    const auto buttons = game.world.ui().shownButtonsWithHandler("ComputerBtnClick");
    ASSERT_FALSE(buttons.empty());
    const engine::Vec2 pixel =
        engine::Letterbox(960, 960).toWindow(engine::UiSystem::tapPoint(buttons.front()->object()));
    mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    mouse(SDL_MOUSEBUTTONUP, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    frames(180);
    ASSERT_TRUE(game.shown("GamePlayPanal"));
    ASSERT_FALSE(game.shown("ScoreCanvas/PausePanal"));
    ASSERT_EQ(game.world.timeScale(), 1.0);

    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_TRUE(game.shown("ScoreCanvas/PausePanal"));
    EXPECT_EQ(game.world.timeScale(), 0.0);
    const double pausedAt = game.world.gameTime();
    frames(60);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(60);
    EXPECT_TRUE(game.shown("ScoreCanvas/PausePanal"));
    EXPECT_EQ(game.world.gameTime(), pausedAt);
}

}  // namespace
