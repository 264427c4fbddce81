// The computer's level on the screens: the home screen's switch and its
// stored setting, the per-level counts at a match's end and the level on the
// win screen; on the game's own scene, a small fixture and whole seeded
// matches played from a settings file to the win screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/match/ComputerLevel.h"
#include "game/match/GameController.h"
#include "game/support/MatchFixture.h"
#include "game/ui/LevelSwitch.h"
#include "game/ui/UIController.h"
#include "sdl/support/GameSceneDriver.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using sdl_test::GameSceneDriver;

const fs::path kAssets = KELVORA_ASSET_DIR;
// The switch's buttons, in level order.
constexpr const char* kButtonPaths[] = {"HomePanal/LevelSwitch/EasyButton", "HomePanal/LevelSwitch/NormalButton",
                                        "HomePanal/LevelSwitch/HardButton"};
// Tests walk the whole list and compare every entry, so a result counted under a neighbouring
// level fails too. The spelling "Lossing" is part of the stored keys, and the tests build their
// expected keys with it.
const char* const kLevelKeys[] = {"easyWinningCount",   "easyLossingCount", "normalWinningCount",
                                  "normalLossingCount", "hardWinningCount", "hardLossingCount"};

// The level's number is the index into kButtonPaths: easy is 0, normal 1, hard 2. A path the scene
// lacks throws, which ends the test with a message instead of going on with a null pointer.
engine::SceneObject& button(GameSceneDriver& game, ComputerLevel level) {
    engine::SceneObject* found = game.world.find(std::string("Canvas/") + kButtonPaths[static_cast<int>(level)]);
    if (found == nullptr) throw std::runtime_error("no button for the level");
    return *found;
}

// Which buttons show lit, by their picture and their caption's colour, which
// must agree.
std::vector<ComputerLevel> litButtons(GameSceneDriver& game) {
    // The lit look is taken from the switch itself, so a new picture or colour there needs no
    // change here.
    const LevelSwitch& levels = *game.world.service<LevelSwitch>();
    std::vector<ComputerLevel> lit;
    for (ComputerLevel level : kComputerLevels) {
        const engine::SceneObject& b = button(game, level);
        const bool litPicture = b.getComponent<engine::Image>()->sprite.name == levels.litPicture.name;
        // The caption has to stay the button's first child for this lookup.
        const bool litCaption = b.child(0)->getComponent<engine::Text>()->color == levels.litCaption;
        EXPECT_EQ(litPicture, litCaption) << computerLevelName(level);
        if (litPicture) lit.push_back(level);
    }
    return lit;
}

// Counts over the whole run, so callers compare with a running total. The cast to a reference
// throws if the world's audio output is not the recording one.
long clicksHeard(GameSceneDriver& game) {
    const auto played = dynamic_cast<engine::RecordingAudioOutput&>(game.world.audio()).played();
    return std::count(played.begin(), played.end(), "click");
}

// What the switch and the match show, and the store holds, for a level.
void expectLevel(GameSceneDriver& game, ComputerLevel level) {
    EXPECT_EQ(game.world.service<GameController>()->computerLevel, level);
    EXPECT_EQ(game.world.service<LevelSwitch>()->chosen(), level);
    // ElementsAre with one level demands exactly one lit button: a button left lit from the level
    // before fails as surely as none lit.
    EXPECT_THAT(litButtons(game), ::testing::ElementsAre(level));
}

// ----- The switch, read at start ---------------------------------------------------

struct Stored {
    const char* what;
    // No value means the key is not written at all. The variant keeps the type as well, since a
    // text "2" must not read like the number 2.
    std::optional<std::variant<std::int32_t, std::string>> value;
    ComputerLevel reads;
};

// GoogleTest finds this by argument-dependent lookup and names the case by its label in its
// output.
[[maybe_unused]] void PrintTo(const Stored& c, std::ostream* os) {
    *os << c.what;
}

class StoredLevelTest : public ::testing::TestWithParam<Stored> {};

// The value goes into the store before the first frame, because the level is read at start. A
// value that cannot be used plays as easy but has to stay in the store unchanged.
TEST_P(StoredLevelTest, StartsAtTheStoredLevelAndLeavesTheStoreAsItWas) {
    GameSceneDriver game;
    engine::SettingsStore& settings = game.world.settings();
    if (const auto& value = GetParam().value) {
        if (const auto* number = std::get_if<std::int32_t>(&*value)) settings.setInt(kComputerLevelKey, *number);
        if (const auto* text = std::get_if<std::string>(&*value)) settings.setString(kComputerLevelKey, *text);
    }
    game.step(2);
    expectLevel(game, GetParam().reads);
    // Checks presence as well as value: for the "missing" case, a default written back at start
    // would fail here.
    EXPECT_EQ(settings.hasKey(kComputerLevelKey), GetParam().value.has_value());
    if (const auto& value = GetParam().value) {
        if (const auto* number = std::get_if<std::int32_t>(&*value)) {
            // The fallback of -100 is none of the cases' values, so a key that vanished cannot
            // pass as the stored number.
            EXPECT_EQ(settings.getInt(kComputerLevelKey, -100), *number);
        } else {
            EXPECT_EQ(settings.getString(kComputerLevelKey), std::get<std::string>(*value));
        }
    }
    // Lighting the stored level's button at start is not a tap and makes no sound.
    EXPECT_EQ(clicksHeard(game), 0);
}

// 3 and -1 lie just outside the valid 0 to 2 on either side. The text "2" would be hard if it were
// converted, so easy shows that the type counts.
INSTANTIATE_TEST_SUITE_P(Values, StoredLevelTest,
                         ::testing::Values(Stored{"missing", std::nullopt, ComputerLevel::easy},
                                           Stored{"0", 0, ComputerLevel::easy}, Stored{"1", 1, ComputerLevel::normal},
                                           Stored{"2", 2, ComputerLevel::hard}, Stored{"3", 3, ComputerLevel::easy},
                                           Stored{"-1", -1, ComputerLevel::easy},
                                           Stored{"text 2", std::string("2"), ComputerLevel::easy}));

// ----- The switch, tapped --------------------------------------------------------

// By the mouse and by fingers, through the same hit test as on a screen,
// over a bad stored value that only a tap replaces.
TEST(LevelSwitchTest, EachTapStoresItsLevelAtOnceLightsItAndClicks) {
    // Declared before the driver that is given it, so it is destroyed after the driver.
    engine::ScriptedInput input;
    GameSceneDriver game(1, input);
    game.world.settings().setInt(kComputerLevelKey, 9);
    game.step(2);
    expectLevel(game, ComputerLevel::easy);
    struct Tap {
        ComputerLevel level;
        int pointer;
    };
    long clicks = 0;
    // From easy, each tap in this order moves to a different level, so no check passes on what the
    // tap before left behind.
    for (const Tap& tap : {Tap{ComputerLevel::hard, 0}, Tap{ComputerLevel::normal, 1}, Tap{ComputerLevel::easy, 2},
                           Tap{ComputerLevel::hard, 1}}) {
        SCOPED_TRACE(std::string(computerLevelName(tap.level)) + " by pointer " + std::to_string(tap.pointer));
        // The tap is only queued here; the step below hits the button and handles it. One frame
        // has to be enough for the level, the lights, the store and the click.
        input.tap(engine::UiSystem::tapPoint(button(game, tap.level)), tap.pointer);
        game.step();
        expectLevel(game, tap.level);
        EXPECT_EQ(game.world.settings().getInt(kComputerLevelKey, -100), static_cast<int>(tap.level));
        // The total must grow by exactly one for each tap, so a doubled click fails too.
        EXPECT_EQ(clicksHeard(game), ++clicks);
    }
    EXPECT_TRUE(game.shown("HomePanal")) << "a tap on the switch starts no match";
    EXPECT_FALSE(game.shown("GamePlayPanal"));
}

// ----- The end of a match, on the fixture -----------------------------------------

using game_test::MatchFixture;

// Brings a match to its decision without playing it: the loser's counter reads "0" and the
// winner's fill is the larger, 0.6 against 0.2. Mode and level are set first, since CheckWin runs
// at once and ends the match with them.
void decide(MatchFixture& m, SelectStage mode, ComputerLevel level, bool playerWins) {
    GameController& game = m.game();
    game.selectstage = mode;
    game.computerLevel = level;
    game.Player1scorevalue->getComponent<engine::Image>()->fillAmount = playerWins ? 0.6f : 0.2f;
    game.Player2scorevalue->getComponent<engine::Image>()->fillAmount = playerWins ? 0.2f : 0.6f;
    (playerWins ? game.Player2ScoreValueText : game.Player1ScoreValueText)->getComponent<engine::Text>()->text = "0";
    game.CheckWin();
}

std::string side2Plate(const MatchFixture& m) {
    return m.ui().winPanal->find("Player2/PlayerName")->getComponent<engine::Text>()->text;
}

// Counted on top of what the store holds, one key a match, beside the four
// counts of every match against the computer.
TEST(LevelCountsTest, AComputerMatchCountsThePlayersResultForItsLevelAndNamesTheLevel) {
    // Three levels by two results give six matches, one for each entry of kLevelKeys, each on a
    // fresh fixture with its own store.
    for (ComputerLevel level : kComputerLevels) {
        for (bool playerWins : {true, false}) {
            // For example, hard and a lost match give "hardLossingCount".
            const std::string key =
                std::string(computerLevelName(level)) + (playerWins ? "Winning" : "Lossing") + "Count";
            SCOPED_TRACE(key);
            MatchFixture m;
            // Starting from 7 tells adding from overwriting: the match's own key must reach 8,
            // where a count started afresh would read 1, and the other five must stay at 7.
            for (const char* each : kLevelKeys) m.settings.setInt(each, 7);
            decide(m, SelectStage::computer, level, playerWins);
            ASSERT_TRUE(m.game().IsGameover);
            for (const char* each : kLevelKeys) EXPECT_EQ(m.settings.getInt(each), each == key ? 8 : 7) << each;
            // This key was not seeded, so one match leaves it at 1.
            EXPECT_EQ(m.settings.getInt(playerWins ? "player1WinningCount" : "player1LossingCount"), 1);
            EXPECT_EQ(side2Plate(m), "Computer \u00b7 " + std::string(computerLevelLabel(level)));
            EXPECT_THAT(m.errors(), ::testing::IsEmpty());
        }
    }
}

// The level is set to hard on purpose: the local mode alone has to keep it out of the counts and
// off the name plate.
TEST(LevelCountsTest, ALocalMatchCountsForNoLevelAndNamesThePlayer) {
    for (bool side1Wins : {true, false}) {
        MatchFixture m;
        decide(m, SelectStage::local, ComputerLevel::hard, side1Wins);
        ASSERT_TRUE(m.game().IsGameover);
        // Asks for the key and not its value, so that even a stored 0 fails.
        for (const char* each : kLevelKeys) EXPECT_FALSE(m.settings.hasKey(each)) << each;
        EXPECT_EQ(side2Plate(m), "Player2");
        EXPECT_THAT(m.errors(), ::testing::IsEmpty());
    }
}

// ----- Whole matches from a settings file ------------------------------------------

struct FileCase {
    // Written into the file as it stands and parsed again for the comparison, so it must be valid
    // JSON.
    const char* stored;  // the file's value of the key
    ComputerLevel plays;
};

[[maybe_unused]] void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.stored;
}

// Each play() builds a new runner, so only the files in dataDir carry over from one run to the
// next, as between two starts of the game.
class SettingsFileLevelTest : public ::testing::TestWithParam<FileCase> {
protected:
    // Runs the script on the game's scene; the run must succeed.
    std::string play(const std::string& script) {
        RunnerOptions options;
        // A fixed seed makes each case's match repeatable.
        options.seed = 3;
        options.scene = kAssets / "scene.json";
        options.config = kAssets / "config.json";
        options.dataDir = dataDir;
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        // EXPECT, because GoogleTest's ASSERT macros need a function that returns void. After a
        // failed run the output so far is still returned.
        EXPECT_EQ(HeadlessRunner(options).run(in, out, err), kRunOk) << err.str();
        return out.str();
    }

    // Reads the file anew on each call, so call it again after a further play().
    nlohmann::json settingsFile() const {
        std::ifstream in(dataDir / "settings.json");
        return nlohmann::json::parse(in);
    }

    TempFolder temp;
    // Built from temp, so it must stay declared after it: members are initialised in the order of
    // declaration.
    fs::path dataDir = temp / "data";
};

// Keeps the JSON of each line that starts with "state ", whose six characters substr(6) cuts off.
// A line that starts with "log error" fails the test on the way.
std::vector<nlohmann::json> states(const std::string& out) {
    std::vector<nlohmann::json> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("state ", 0) == 0) found.push_back(nlohmann::json::parse(line.substr(6)));
        EXPECT_NE(line.rfind("log error", 0), 0U) << line;
    }
    return found;
}

// A match from the home screen in which side 1 taps a lane a second, to the
// win screen; the file keeps its value until a later start's tap on Hard,
// which the script names by its handler.
TEST_P(SettingsFileLevelTest, AMatchPlaysTheStoredLevelToTheWinScreenAndCountsForIt) {
    // The folder has to exist before the stream below can create the file in it.
    fs::create_directories(dataDir);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // game reads it.
    std::ofstream(dataDir / "settings.json") << R"({"computerLevel": )" << GetParam().stored << "}\n";
    std::string script = "frames 1\nclick ComputerBtnClick\n";
    // Lanes go round 0 to 4; second 7, for example, taps lane 2. The script is fixed beforehand
    // and cannot stop at the match's end, so the rest of the taps fall on the win screen.
    for (int second = 0; second < 400; ++second) script += "lane 1 " + std::to_string(second % 5) + "\nrun 1\n";
    const std::vector<nlohmann::json> s = states(play(script + "state\n"));
    ASSERT_EQ(s.size(), 1U);
    const nlohmann::json& end = s[0];
    ASSERT_EQ(end["gameOver"], true) << "no match end in 400 s";
    EXPECT_EQ(end["winNames"][1], "Computer \u00b7 " + std::string(computerLevelLabel(GetParam().plays)));
    // Either side may win: the test takes the result from the screen and expects the matching key.
    const bool playerWon = end["results"][0] == "Win";
    const std::string counted =
        std::string(computerLevelName(GetParam().plays)) + (playerWon ? "WinningCount" : "LossingCount");
    EXPECT_EQ(end["settings"][playerWon ? "player1WinningCount" : "player1LossingCount"], 1);

    nlohmann::json file = settingsFile();
    for (const char* key : kLevelKeys) {
        // Null stands for a key the file lacks. The data folder started with only the level in it,
        // so the counted key must be 1 and the other five absent.
        const nlohmann::json expected = key == counted ? nlohmann::json(1) : nlohmann::json();
        EXPECT_EQ(file.contains(key) ? file[key] : nlohmann::json(), expected) << key;
    }
    // The stored 7 plays as easy and still has to be 7 in the file afterwards.
    EXPECT_EQ(file["computerLevel"], nlohmann::json::parse(GetParam().stored));

    // A second start on the same folder: the tap replaces the level with 2, and the count from the
    // first run survives.
    play("frames 1\nclick HardBtnClick\n");
    file = settingsFile();
    EXPECT_EQ(file["computerLevel"], 2);
    EXPECT_EQ(file[counted], 1);
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsFileLevelTest,
                         ::testing::Values(FileCase{"1", ComputerLevel::normal}, FileCase{"2", ComputerLevel::hard},
                                           FileCase{"7", ComputerLevel::easy}));

}  // namespace
