// The music switch: its stored choice read at start, a tap flipping the
// music, the icon and the store.
#include "game/ui/MusicSwitch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/services/AdioManager.h"

namespace {

// Builds a small world around one music switch and checks the music, icon and stored choice after
// start and after taps. MusicScene writes a given choice to the settings, then creates the world
// on its own registry, settings and audio, wires the objects and runs one step. The tests then
// read results from the recorded audio, the icon's sprite and the settings.
const engine::TypeRegistry* gameRegistry(engine::TypeRegistry& registry) {
    registerGameTypes(registry);
    return &registry;
}

// A world with the audio manager, the switch and its button, started.
struct MusicScene {
    explicit MusicScene(std::optional<std::string> stored = std::nullopt) {
        // Stored before the world exists, so the switch finds it at start. An empty string is
        // still written; only nullopt leaves the store untouched.
        if (stored) settings.setString(kMusicKey, *stored);
        world.emplace(engine::WorldOptions{.registry = gameRegistry(registry), .settings = &settings, .audio = &audio});
        auto& sounds = world->createObject("Audio").addComponent<AdioManager>();
        sounds.audioClipList = {{"fx0"}, {"fx1"}, {"fx2"}, {"fx3"}, {"fx4"}, {"fx5"}, {"fx6"}, {"click"}};
        sounds.musicClip = "tune";
        engine::SceneObject& button = world->createObject("MusicButton");
        world->createObject("Icon", &button).addComponent<engine::Image>();
        musicSwitch = &world->createObject("MusicSwitch").addComponent<MusicSwitch>();
        musicSwitch->button = &button;
        musicSwitch->adioManager = sounds;
        musicSwitch->onIcon = {"on"};
        musicSwitch->offIcon = {"off"};
        // The step comes after the wiring above, because the switch needs its button, manager and
        // icons when it starts.
        world->step(1.0 / 60);
        icon = button.child(0)->getComponent<engine::Image>();
    }

    engine::TypeRegistry registry;
    engine::MemorySettingsStore settings;
    engine::RecordingAudioOutput audio;
    // Optional, so that it can be built after the settings are filled. Declared after the
    // registry, settings and audio it points to, so it is destroyed before them.
    std::optional<engine::World> world;
    MusicSwitch* musicSwitch = nullptr;
    engine::Image* icon = nullptr;
};

TEST(MusicSwitch, AFirstStartPlaysTheMusicAndStoresNothing) {
    MusicScene s;
    EXPECT_TRUE(s.audio.isMusicPlaying());
    EXPECT_EQ(s.audio.music().name, "tune");
    EXPECT_EQ(s.icon->sprite.name, "on");
    // Music being on by default must not be written back as a choice.
    EXPECT_TRUE(s.settings.values().empty());
}

TEST(MusicSwitch, ATapFlipsTheMusicTheIconAndTheStoreAndLeavesTheEffectsAlone) {
    MusicScene s;
    s.musicSwitch->MusicBtnClick();
    EXPECT_FALSE(s.audio.isMusicPlaying());
    EXPECT_EQ(s.icon->sprite.name, "off");
    EXPECT_EQ(s.settings.getString(kMusicKey), "Off_Button");
    EXPECT_TRUE(s.audio.enabled());
    // Read before the second tap, so exactly one click is expected, even though this tap turned
    // the music off.
    EXPECT_EQ(s.audio.played(), std::vector<std::string>{"click"});
    s.musicSwitch->MusicBtnClick();
    EXPECT_TRUE(s.audio.isMusicPlaying());
    EXPECT_EQ(s.icon->sprite.name, "on");
    EXPECT_EQ(s.settings.getString(kMusicKey), "On_Button");
}

// A stored value other than "Off_Button" means on, and is left as it is.
TEST(StoredMusic, OnlyOffButtonTurnsTheMusicOff) {
    struct Case {
        const char* stored;
        bool on;
    };
    for (const Case& c : {Case{"Off_Button", false}, Case{"On_Button", true}, Case{"", true}, Case{"loud", true}}) {
        MusicScene f(std::string(c.stored));
        EXPECT_EQ(f.audio.isMusicPlaying(), c.on) << '"' << c.stored << '"';
        EXPECT_EQ(f.icon->sprite.name, c.on ? "on" : "off") << '"' << c.stored << '"';
        // For example, "loud" plays the music and stays "loud"; starting does not rewrite it to
        // "On_Button".
        EXPECT_EQ(f.settings.getString(kMusicKey), c.stored);
    }
}

}  // namespace
