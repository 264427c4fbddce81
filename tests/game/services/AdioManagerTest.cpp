// Sound effects by index through the one audio output.
#include "game/services/AdioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioOutput.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

namespace {

// Fills the registry inside the world's initialiser, so the types are registered before the
// world's constructor runs.
const engine::TypeRegistry* gameRegistry(engine::TypeRegistry& registry) {
    registerGameTypes(registry);
    return &registry;
}

class AdioManagerTest : public ::testing::Test {
protected:
    AdioManagerTest()
        : world(engine::WorldOptions{.registry = gameRegistry(registry), .audio = &audio}),
          sounds(world.createObject("Audio").addComponent<AdioManager>()) {
        // Clips are named after their index, fx0 to fx7, so a played name shows which index was
        // asked for.
        for (int i = 0; i < 8; ++i) sounds.audioClipList.push_back({"fx" + std::to_string(i)});
    }

    // The order matters: the world is given pointers to the registry and the output, and sounds
    // refers to a component inside the world.
    engine::TypeRegistry registry;
    engine::RecordingAudioOutput audio;
    engine::World world;
    AdioManager& sounds;
};

TEST_F(AdioManagerTest, TheOutputIsThereAsSoonAsTheObjectIsCreated) {
    EXPECT_EQ(sounds.audiosource, &audio);
}

TEST_F(AdioManagerTest, EachIndexPlaysItsClipAndOthersPlayNothing) {
    std::vector<std::string> expected;
    for (int index = 0; index < 8; ++index) {
        sounds.SetAudioClip(index);
        expected.push_back("fx" + std::to_string(index));
    }
    // The nearest index outside each end, and one far outside. None of them may change the
    // selected clip, which stays fx7.
    for (int index : {-1, 8, 100}) sounds.SetAudioClip(index);
    EXPECT_EQ(audio.played(), expected);
    EXPECT_EQ(audio.clip().name, "fx7");
}

// Launch pops come thick and fast; a goal's sound outlasts them, and the
// match's end sounds even over goals.
TEST_F(AdioManagerTest, AGoalOutlastsTheLaunchPopsAroundIt) {
    for (int i = 0; i < 4; ++i) sounds.SetAudioClip(SoundClip::launch);
    sounds.SetAudioClip(SoundClip::goalConceded);
    // Ten pops in all, four before the goal and six after, compete for four channels, yet the
    // goal's clip must still hold one.
    for (int i = 0; i < 6; ++i) sounds.SetAudioClip(SoundClip::launch);
    const std::vector<std::string> afterPops = audio.channels();
    EXPECT_EQ(std::count(afterPops.begin(), afterPops.end(), "fx4"), 1);
    // Four goals fill all four channels, so the next pop finds no lesser sound to replace. The
    // match's end then takes exactly one channel from a goal.
    for (int i = 0; i < 4; ++i) sounds.SetAudioClip(SoundClip::goalScored);
    sounds.SetAudioClip(SoundClip::launch);
    EXPECT_EQ(audio.channels(), std::vector<std::string>(4, "fx3")) << "the pop is dropped";
    sounds.SetAudioClip(SoundClip::matchOver);
    const std::vector<std::string> atTheEnd = audio.channels();
    EXPECT_EQ(std::count(atTheEnd.begin(), atTheEnd.end(), "fx5"), 1);
}

TEST_F(AdioManagerTest, TheMusicStartsWithTheWorldAndHasItsOwnSwitch) {
    sounds.musicClip = "tune";
    // Music begins with a world step, so the clip has to be set before it.
    world.step(1.0 / 60);
    EXPECT_EQ(audio.music().name, "tune");
    EXPECT_TRUE(audio.isMusicPlaying());
    // The effects switch must leave the music alone; only the second switch stops it.
    sounds.AudioSourceOnOff(false);
    EXPECT_TRUE(audio.isMusicPlaying());
    sounds.MusicOnOff(false);
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(AdioManagerTest, SwitchedOffNothingSoundsAndSwitchingOnReplaysNothing) {
    sounds.AudioSourceOnOff(false);
    sounds.SetAudioClip(3);
    // The clip is still selected while effects are off; it just does not play. Switching on again
    // must not start it late.
    EXPECT_EQ(audio.clip().name, "fx3");
    EXPECT_FALSE(audio.isPlaying());
    sounds.AudioSourceOnOff(true);
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_TRUE(audio.played().empty());
    sounds.SetAudioClip(4);
    EXPECT_EQ(audio.played(), std::vector<std::string>{"fx4"});
}

TEST_F(AdioManagerTest, StopSilencesThePlayingEffect) {
    sounds.SetAudioClip(5);
    sounds.AudioSourceStop();
    EXPECT_FALSE(audio.isPlaying());
}

}  // namespace
