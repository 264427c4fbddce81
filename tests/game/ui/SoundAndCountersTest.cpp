// The sound switch and its stored setting, and the win and loss counters
// read at start-up.
#include <algorithm>
#include <ostream>
#include <string>

#include "engine/services/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/services/StackManager.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

using engine::ObjectRef;
using ::testing::IsEmpty;

std::string iconOf(const ObjectRef& soundButton) {
    // The icon is the image on the button's first child, not on the button itself, so that child
    // must stay first in the scene.
    return soundButton->child(0)->getComponent<engine::Image>()->sprite.name;
}

std::string textOf(const ObjectRef& label) {
    return label->getComponent<engine::Text>()->text;
}

long clicksHeard(const MatchFixture& m) {
    // The list is kept in a local so that begin and end belong to the same one. As the tests below
    // show, a click made while the output is off is not in it.
    const auto played = m.audio.played();
    return std::count(played.begin(), played.end(), "effect7");
}

// The sound state the screens show and the output has.
void expectSound(const MatchFixture& m, bool on) {
    const UIController& ui = m.ui();
    // The toggle runs opposite to what its name suggests: 0 means sound on and 1 means off. The
    // flag, both buttons' icons and the output are checked together, since a switch must change
    // them all.
    EXPECT_EQ(ui.SoundToggle, on ? 0 : 1);
    EXPECT_EQ(iconOf(ui.homePanalSoundBtton), on ? "soundOn" : "soundOff");
    EXPECT_EQ(iconOf(ui.pausePanalSoundButton), on ? "soundOn" : "soundOff");
    EXPECT_EQ(m.audio.enabled(), on);
}

TEST(SoundAndCountersTest, FirstLaunchHasSoundOnAndZeroCountsAndWritesNothing) {
    MatchFixture f;
    f.step(10);
    expectSound(f, true);
    const UIController& ui = f.ui();
    for (const ObjectRef& counter :
         {ui.player1WinningCount, ui.player1LossingCount, ui.player2WinningCount, ui.player2LossingCount}) {
        EXPECT_EQ(textOf(counter), "0") << counter->name();
    }
    EXPECT_EQ(ui.soundGetString, "");
    // Start-up may read settings but must not write its defaults back, so the store is still empty
    // after ten frames.
    EXPECT_TRUE(f.settings.values().empty());
    EXPECT_THAT(f.errors(), IsEmpty());
}

TEST(SoundAndCountersTest, EachCounterLabelShowsItsOwnStoredCount) {
    MatchFixture f;
    // Four different numbers are used so that two labels reading each other's key would fail. They
    // are stored before the first step because the counters are read at start-up.
    f.settings.setInt("player1WinningCount", 1);
    f.settings.setInt("player1LossingCount", 2);
    f.settings.setInt("player2WinningCount", 3);
    f.settings.setInt("player2LossingCount", 4);
    f.step();
    const UIController& ui = f.ui();
    EXPECT_EQ(textOf(ui.player1WinningCount), "1");
    EXPECT_EQ(textOf(ui.player1LossingCount), "2");
    EXPECT_EQ(textOf(ui.player2WinningCount), "3");
    EXPECT_EQ(textOf(ui.player2LossingCount), "4");
}

// The text found under "sound" at start-up, and whether the output must then be on.
struct StoredSound {
    const char* value;
    bool on;
};

// The quotes make a trailing space visible in a failure message, which tells "Off_Button " from
// "Off_Button".
[[maybe_unused]] void PrintTo(const StoredSound& c, std::ostream* os) {
    *os << '"' << c.value << '"';
}

class StoredSoundTest : public ::testing::TestWithParam<StoredSound> {};

// The comparison is exact: a different case or one extra space leaves the sound on. The fixture is
// built inside the test so that the value is stored before the first step reads it.
TEST_P(StoredSoundTest, OnlyOffButtonExactlyMeansOff) {
    MatchFixture f;
    f.settings.setString("sound", GetParam().value);
    f.step();
    expectSound(f, GetParam().on);
    EXPECT_EQ(f.ui().soundGetString, GetParam().value);
    // Reading leaves the setting as it was.
    EXPECT_EQ(f.settings.getString("sound"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredSoundTest,
                         ::testing::Values(StoredSound{"Off_Button", false}, StoredSound{"On_Button", true},
                                           StoredSound{"", true}, StoredSound{"off_button", true},
                                           StoredSound{"Off_Button ", true}));

TEST(SoundAndCountersTest, TheHomeSoundButtonSwitchesAndStoresWhatAFreshWorldReadsBack) {
    // The store is declared outside the blocks and so outlives each fixture. The first world is
    // destroyed before the second is built, which leaves the store as the only thing that carries
    // the choice across.
    engine::MemorySettingsStore store;
    {
        MatchFixture first(1, &store);
        first.step();
        first.tap("HomePanal/SoundButton");
        expectSound(first, false);
        // The stored word names the state switched to, not the one left.
        EXPECT_EQ(store.getString("sound"), "Off_Button");
        // Clicked while sound was still on.
        EXPECT_EQ(clicksHeard(first), 1);
        // On the home panel the button changes the sound and nothing else: the clock runs on and
        // the panel stays open.
        EXPECT_EQ(first.world.timeScale(), 1.0);
        EXPECT_TRUE(first.ui().homePanal->shown());
        EXPECT_THAT(first.errors(), IsEmpty());
    }
    {
        MatchFixture second(1, &store);
        second.step();
        expectSound(second, false);

        second.tap("HomePanal/SoundButton");
        expectSound(second, true);
        EXPECT_EQ(store.getString("sound"), "On_Button");
        // Clicked while the output was still off.
        EXPECT_EQ(clicksHeard(second), 0);
        EXPECT_THAT(second.errors(), IsEmpty());
    }
    // A third world reads back "On_Button", so switching on is stored as well as switching off.
    MatchFixture third(1, &store);
    third.step();
    expectSound(third, true);
}

TEST(SoundAndCountersTest, ThePauseSoundButtonAlsoResumesTheMatch) {
    MatchFixture f;
    f.step();
    f.tap("HomePanal/ComputerButton");
    f.tap("GamePlayPanal/PauseButton");
    ASSERT_EQ(f.world.timeScale(), 0.0);
    // Taken while the pause panel is open, so its entry is counted. The tap must remove exactly
    // that one, as a plain resume does.
    const std::size_t recorded = StackManager::stackOf(f.world).size();

    f.tap("PausePanal/SoundButton");
    expectSound(f, false);
    EXPECT_EQ(f.settings.getString("sound"), "Off_Button");
    EXPECT_FALSE(f.ui().pausePanal->shown());
    // The button on the pause panel does more than its twin on the home panel: besides switching
    // the sound it closes the panel and sets the clock going.
    EXPECT_EQ(f.world.timeScale(), 1.0);
    EXPECT_EQ(StackManager::stackOf(f.world).size(), recorded - 1);
    EXPECT_THAT(f.errors(), IsEmpty());
}

}  // namespace
}  // namespace game_test
