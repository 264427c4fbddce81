// The engine's toast over the game's own scene: on no screen, at no window
// size, does its pill lie over a button the player could want to tap.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ToastOverlay.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/AppServices.h"
#include "engine/services/Input.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/match/GameController.h"
#include "game/services/GameConfig.h"

namespace {

namespace fs = std::filesystem;
using engine::ToastOverlay;
using engine::Vec2;

// The folder comes from a macro set at build time; both the configuration and the scene are loaded
// from it.
const fs::path kAssets = fs::path(KELVORA_ASSET_DIR);
constexpr double kFrame = 1.0 / 60;
// Finer than the smallest button of the scene.
constexpr float kProbeStep = 20.0f;

struct WindowSize {
    int width;
    int height;
};

// GoogleTest finds this by argument lookup and prints the size as text when a case fails. It has
// internal linkage, so maybe_unused keeps the compiler quiet where no call is seen.
[[maybe_unused]] void PrintTo(const WindowSize& size, std::ostream* os) {
    *os << size.width << " x " << size.height;
}

class ToastPlacementTest : public ::testing::TestWithParam<WindowSize> {
protected:
    // The order matters: the game's types are registered and the window size is set before the
    // scene is loaded, so the scene's components can be created by type and laid out for the size
    // under test.
    ToastPlacementTest() {
        registerGameTypes(registry);
        world.screen().width = GetParam().width;
        world.screen().height = GetParam().height;
        GameConfig::load(kAssets / "config.json").apply(world);
        engine::loadScene(world, kAssets / "scene.json");
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world.step(kFrame);
    }
    // Taps the shown button number `which`, counted from 0, among those with this handler. The tap
    // goes through the scripted input and needs the following frame to take effect. A failed
    // assertion returns from this helper only, so the calling test carries on.
    void click(const std::string& handler, std::size_t which = 0) {
        const auto buttons = world.ui().shownButtonsWithHandler(handler);
        ASSERT_GT(buttons.size(), which) << "no shown button " << which << " for " << handler;
        input.tap(engine::UiSystem::tapPoint(buttons[which]->object()));
        frames(1);
    }
    void back() {
        input.pressBackKey();
        frames(1);
    }

    // The buttons a tap somewhere on the toast's pill would click.
    std::vector<std::string> buttonsUnderTheToast() const {
        std::vector<std::string> found;
        const Vec2 low = ToastOverlay::kCentre - ToastOverlay::kPillSize * 0.5f;
        const Vec2 high = ToastOverlay::kCentre + ToastOverlay::kPillSize * 0.5f;
        for (float y = low.y; y <= high.y; y += kProbeStep) {
            for (float x = low.x; x <= high.x; x += kProbeStep) {
                const engine::Button* button = world.ui().buttonAt({x, y});
                if (button == nullptr) continue;
                const std::string name = button->object().name();
                if (found.empty() || found.back() != name) found.push_back(name);
            }
        }
        return found;
    }

    engine::TypeRegistry registry;
    engine::CapturingLog log;
    engine::ScriptedInput input;
    engine::MemorySettingsStore settings;
    engine::HeadlessAppServices app;
    // Declared last because it holds pointers to the objects above: they exist before it is built
    // and outlive it when the fixture is destroyed.
    engine::World world{{.registry = &registry, .log = &log, .input = &input, .settings = &settings, .app = &app}};
};

TEST_P(ToastPlacementTest, ThePillCoversNoButtonOnAnyScreen) {
    // Each entry starts from the screen the one before it left, so the order is part of the test.
    // The exit prompt, for example, is closed by the first click of the next entry, and "win"
    // continues the computer match that was paused two entries earlier.
    const std::vector<std::pair<const char*, std::function<void()>>> screens = {
        {"home", [&] { frames(120); }},
        {"exit prompt over home", [&] { back(); }},
        {"computer match",
         [&] {
             click("ExitNoBtnClick");
             click("ComputerBtnClick");
             frames(60);
         }},
        {"pause", [&] { click("PauseAndPlayBtnClick"); }},
        {"exit prompt over a match", [&] { back(); }},
        {"win",
         [&] {
             click("ExitNoBtnClick");
             // On the pause screen two shown buttons share this handler; index 1 picks the second.
             click("PauseAndPlayBtnClick", 1);
             GameController& game = *world.service<GameController>();
             // Reaches the win screen without playing: side 2's label is set to "0" and the win
             // check is called directly. The 60 frames give the screen one second to appear.
             game.Player2ScoreValueText->getComponent<engine::Text>()->text = "0";
             game.CheckWin();
             frames(60);
         }},
        {"local match",
         [&] {
             click("HomeBtnClick");
             click("LocalBtnClick");
             frames(60);
         }},
    };
    for (const auto& [name, reach] : screens) {
        reach();
        EXPECT_THAT(buttonsUnderTheToast(), ::testing::IsEmpty()) << name;
    }
    // The last entry must have switched the mode from computer to local, which shows that the
    // chain of clicks got through to its end.
    EXPECT_TRUE(world.service<GameController>()->selectstage == SelectStage::local) << "every screen was reached";
}

// 540 x 960 and 1080 x 1920 share one shape at two scales, 1170 x 2532 is taller, and 1280 x 720
// is wider than high. The lambda builds test names such as 540x960, since a name may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(WindowSizes, ToastPlacementTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{1170, 2532},
                                           WindowSize{1280, 720}),
                         [](const auto& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

}  // namespace
