// The game's own scene: the pause card's music switch beside the sound
// switch, and the music playing from the home screen into the match.
#include <gtest/gtest.h>

#include "engine/services/AudioOutput.h"
#include "engine/services/SettingsStore.h"
#include "engine/world/World.h"
#include "support/GameSceneDriver.h"

namespace {

TEST(MusicSwitchOnPauseCard, TurnsTheMusicOffAndOnAndKeepsTheCardOpen) {
    sdl_test::GameSceneDriver game;
    game.step();
    const engine::AudioOutput& audio = game.world.audio();
    EXPECT_TRUE(audio.isMusicPlaying()) << "the home screen plays the music";
    ASSERT_TRUE(game.click("ComputerBtnClick"));
    game.stepSeconds(1.0);
    EXPECT_TRUE(audio.isMusicPlaying()) << "and so does the match";
    ASSERT_TRUE(game.click("PauseAndPlayBtnClick"));
    game.step();
    ASSERT_TRUE(game.shown("ScoreCanvas/PausePanal"));
    ASSERT_TRUE(game.click("MusicBtnClick"));
    game.step();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.enabled()) << "the effects keep their own switch";
    EXPECT_EQ(game.world.settings().getString("music"), "Off_Button");
    EXPECT_TRUE(game.shown("ScoreCanvas/PausePanal"));
    ASSERT_TRUE(game.click("MusicBtnClick"));
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(game.world.settings().getString("music"), "On_Button");
}

}  // namespace
