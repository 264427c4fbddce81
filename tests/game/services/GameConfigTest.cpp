// The settings file shipped with the game, and the clear errors of a missing
// or broken one.
#include "game/services/GameConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/World.h"

namespace {

// Points at the real file among the assets, not at a test copy, so a mistake in the shipped
// settings fails here.
const std::string kShipped = std::string(KELVORA_TEST_DATA_DIR) + "/../assets/config.json";

// Turns a configuration error into its message. The marker for no error makes a missing exception
// fail the comparison with readable text, and other exception types pass through and fail the test
// themselves.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const GameConfigError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(GameConfigTest, TheShippedFileLoadsAndApplyPutsEachValueWhereTheGameReadsIt) {
    const GameConfig config = GameConfig::load(kShipped);
    // Checks the form of the values and not their exact text, so the shipped settings can change
    // without touching the test.
    EXPECT_FALSE(config.adUnitIdInterstitial.empty());
    EXPECT_EQ(config.playLink.rfind("https://", 0), 0u);
    EXPECT_FALSE(config.pluginClassName.empty());

    engine::World world;
    config.apply(world);
    const GameConfig& applied = GameConfig::of(world);
    EXPECT_EQ(applied.adUnitIdInterstitial, config.adUnitIdInterstitial);
    EXPECT_EQ(applied.playLink, config.playLink);
    EXPECT_EQ(applied.pluginClassName, config.pluginClassName);
}

TEST(GameConfigTest, AFileThatCannotBeReadNamesItselfAndWhy) {
    EXPECT_EQ(errorOf([] { GameConfig::load("/nonexistent/kelvora/config.json"); }),
              "game configuration /nonexistent/kelvora/config.json does not exist");
    const std::string folder = std::string(KELVORA_TEST_DATA_DIR);
    // The folder exists, so this takes a different path from the missing file and needs its own
    // message.
    EXPECT_EQ(errorOf([&] { GameConfig::load(folder); }),
              "game configuration " + folder + " is a folder, not a regular file");
}

// A settings object of the given members, each a JSON "key": value text.
std::string settings(const std::vector<std::string>& members) {
    std::string text = "{";
    // The text is longer than 1 only once a member follows the brace, so no comma leads: members a
    // and b give "{a, b}", and an empty list gives "{}".
    for (const std::string& member : members) text += (text.size() > 1 ? ", " : "") + member;
    return text + "}";
}

TEST(GameConfigTest, ABrokenFileSaysWhatIsWrong) {
    // Three valid members. The cases built from them leave out or replace a single one, so the
    // message can be about that member alone.
    const std::string ad = R"("adUnitIdInterstitial": "unit")";
    const std::string link = R"("playLink": "https://store.example/app")";
    const std::string plugin = R"("pluginClassName": "org.example.Plugin")";
    // Shared by three bad class names: one without a package, one with an empty part between two
    // dots, and one with a part that starts with a digit.
    const std::string qualified = "fully qualified Java class name";
    // The text, and what its message says.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{ \"playLink\": ", "not valid JSON: line 1, column 15: syntax error while parsing value"},
        {R"({"adUnitIdInterstitial": 1e999})", "not valid JSON: number overflow parsing '1e999'"},
        {"[1, 2]", "expected an object of settings"},
        {settings({link, plugin}), "\"adUnitIdInterstitial\" is missing"},
        {settings({R"("adUnitIdInterstitial": "")", link, plugin}),
         "\"adUnitIdInterstitial\" must be a non-empty string"},
        {settings({ad, R"("playLink": 42)", plugin}), "\"playLink\" must be a non-empty string"},
        {settings({ad, R"("playLink": "store/page")", plugin}), "\"playLink\" must be an http:// or https:// address"},
        {settings({ad, link}), "\"pluginClassName\" is missing"},
        {settings({ad, link, R"("pluginClassName": "Plugin")"}), qualified},
        {settings({ad, link, R"("pluginClassName": "org..Plugin")"}), qualified},
        {settings({ad, link, R"("pluginClassName": "org.example.1Plugin")"}), qualified},
    };
    // The first text breaks off after 14 characters, which is why its message points at column 15.
    for (const auto& c : cases) {
        const std::string& text = c.first;
        const std::string& says = c.second;
        SCOPED_TRACE(text);
        const std::string message = errorOf([&] { GameConfig::parse(text, "cfg.json"); });
        EXPECT_EQ(message.rfind("game configuration cfg.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(says), std::string::npos) << message;
        // The JSON library starts its messages with its own exception name, which must not reach
        // the reader.
        EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
    }
    // The same three members together are accepted, so the rejections above come from the changed
    // member and not from the ones around it.
    EXPECT_NO_THROW(GameConfig::parse(settings({ad, link, plugin}), "cfg.json"));
}

}  // namespace
