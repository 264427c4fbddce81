// Key screens of the real game scene drawn by the SDL renderer into a
// 540 × 960 offscreen window, compared with the pictures in golden/.
// KELVORA_UPDATE_GOLDENS=1 writes the pictures instead (only on purpose,
// after looking at them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/sdl/SdlRenderer.h"
#include "sdl/support/GameSceneDriver.h"
#include "sdl/support/OffscreenWindow.h"
#include "sdl/support/PictureCompare.h"

namespace {

namespace fs = std::filesystem;
using sdl_test::GameSceneDriver;

const fs::path kGoldenFolder = fs::path(KELVORA_TEST_DATA_DIR) / "sdl" / "golden";
constexpr int kTolerance = 24;
constexpr double kRequiredShare = 0.99;
constexpr int kGoalFrames = 12;
constexpr int kEntranceFrames = 54;

struct Screen {
    const char* name;
    // Plays the scene to the screen; false when it never got there.
    std::function<bool(GameSceneDriver&)> reach;
};

bool home(GameSceneDriver& game) {
    // The start-up figures slide in during the first second.
    game.stepSeconds(2.0);
    return game.shown("HomePanal");
}

// Side 1 keeps sending sheep down the middle lanes, so that they meet the
// computer's and push as groups.
bool matchWithAPushingGroup(GameSceneDriver& game) {
    game.step();
    if (!game.click("ComputerBtnClick")) return false;
    for (int i = 0; i < 150 && game.groupsOnField() == 0; ++i) {
        game.tapLane(1, 1 + i % 3);
        game.stepSeconds(0.4);
    }
    // Well into the push, the dust cloud up.
    game.stepSeconds(1.0);
    return game.groupsOnField() > 0;
}

bool computerWins(GameSceneDriver& game) {
    game.step();
    if (!game.click("ComputerBtnClick")) return false;
    for (int i = 0; i < 400 && !game.shown("ScoreCanvas/WinPanal"); ++i) game.stepSeconds(1.0);
    // Past the win screen's own entrance.
    game.stepSeconds(2.0);
    return game.shown("ScoreCanvas/WinPanal");
}

// A moment after the first goal: its burst at the lane's far end and its
// points on their way to the counter.
bool aGoal(GameSceneDriver& game) {
    game.step();
    if (!game.click("ComputerBtnClick")) return false;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        if (frame % 24 == 0) game.tapLane(1, 1 + frame / 24 % 3);
        game.step();
        if (game.shown("ScoreCanvas/Player1Score/Player1AnimScoreText") ||
            game.shown("ScoreCanvas/Player2Score/Player2AnimScoreText")) {
            game.step(kGoalFrames);
            return true;
        }
    }
    return false;
}

// The win screen's entrance stopped at a fixed frame: the dim in, the cards
// landed and the computer's card cheering, with its "You lose" over it.
bool winScreenInMotion(GameSceneDriver& game) {
    game.step();
    if (!game.click("ComputerBtnClick")) return false;
    for (int i = 0; i < 400 * 60 && !game.shown("ScoreCanvas/WinPanal"); ++i) game.step();
    game.step(kEntranceFrames);
    return game.shown("ScoreCanvas/WinPanal");
}

// The how-to card open over the home screen, opened by its help button.
bool howToCard(GameSceneDriver& game) {
    game.stepSeconds(2.0);
    if (!game.click("Open")) return false;
    game.step();
    return game.shown("HomePanal/HowToPanal");
}

class GoldenScreensTest : public ::testing::TestWithParam<Screen> {};

TEST_P(GoldenScreensTest, LooksAsItsGoldenPicture) {
    const Screen& screen = GetParam();
    sdl_test::OffscreenWindow window(540, 960);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    engine::SdlRenderer renderer(window.renderer(), KELVORA_ASSET_DIR, log);

    GameSceneDriver game;
    ASSERT_TRUE(screen.reach(game)) << "the scene never reached the screen " << screen.name;
    engine::DrawList list;
    engine::appendWorld(game.world, list);
    // The second frame shows every picture at its own size, as a player sees it.
    renderer.draw(list);
    renderer.draw(list);

    const fs::path golden = kGoldenFolder / (std::string(screen.name) + ".png");
    const char* update = std::getenv("KELVORA_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(renderer.savePng(golden)) << log.lines().back();
        GTEST_SKIP() << "wrote " << golden;
    }
    const sdl_test::Picture expected = sdl_test::Picture::load(golden);
    ASSERT_GT(expected.width, 0) << "no golden picture " << golden << " (KELVORA_UPDATE_GOLDENS=1 writes it)";
    const sdl_test::Difference difference =
        sdl_test::compare(sdl_test::Picture::read(window.renderer()), expected, kTolerance);
    std::cout << screen.name << ": " << difference.describe() << '\n';
    if (difference.closeShare < kRequiredShare) {
        const fs::path actual = fs::path(KELVORA_TEST_OUTPUT_DIR) / (std::string(screen.name) + ".actual.png");
        renderer.savePng(actual);
        ADD_FAILURE() << screen.name << " differs from " << golden << ": " << difference.describe()
                      << "; this run's picture is " << actual;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreensTest,
                         ::testing::Values(Screen{"home", home}, Screen{"match", matchWithAPushingGroup},
                                           Screen{"win", computerWins}, Screen{"goal", aGoal},
                                           Screen{"winInMotion", winScreenInMotion}, Screen{"howTo", howToCard}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
