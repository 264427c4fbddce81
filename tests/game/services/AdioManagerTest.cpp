// Sound effects by index through the one audio output.
#include "game/services/AdioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioOutput.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

namespace {

const engine::TypeRegistry* gameRegistry(engine::TypeRegistry& registry) {
    registerGameTypes(registry);
    return &registry;
}

class AdioManagerTest : public ::testing::Test {
protected:
    AdioManagerTest()
        : world(engine::WorldOptions{.registry = gameRegistry(registry), .audio = &audio}),
          sounds(world.createObject("Audio").addComponent<AdioManager>()) {
        for (int i = 0; i < 8; ++i) sounds.audioClipList.push_back({"fx" + std::to_string(i)});
    }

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
    for (int index : {-1, 8, 100}) sounds.SetAudioClip(index);
    EXPECT_EQ(audio.played(), expected);
    EXPECT_EQ(audio.clip().name, "fx7");
}

TEST_F(AdioManagerTest, ALaterEffectCutsTheEarlierOne) {
    sounds.SetAudioClip(1);
    sounds.SetAudioClip(6);
    world.step(1.0 / 60);
    EXPECT_EQ(audio.clip().name, "fx6");
    EXPECT_TRUE(audio.isPlaying());
    ASSERT_EQ(audio.requests().size(), 2u);
    EXPECT_EQ(audio.requests().back().clip, "fx6");
}

TEST_F(AdioManagerTest, SwitchedOffNothingSoundsAndSwitchingOnReplaysNothing) {
    sounds.AudioSourceOnOff(false);
    sounds.SetAudioClip(3);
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
