#include "engine/services/JsonFileSettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/TempFolder.h"

using engine::CapturingLog;
using engine::JsonFileSettingsStore;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
constexpr auto kMax = std::numeric_limits<std::int32_t>::max();

class JsonFileSettingsStoreTest : public testing::Test {
protected:
    std::filesystem::path file() const { return folder / "settings.json"; }

    TempFolder folder;
    CapturingLog log;
};

TEST_F(JsonFileSettingsStoreTest, ValuesRoundTripExactlyAcrossReopen) {
    const std::string withNul("a\0b", 3);
    {
        JsonFileSettingsStore store(file(), log);
        store.setInt("player1WinningCount", 3);
        store.setInt("max", kMax);
        store.setInt("min", kMin);
        store.setString("sound", "Off_Button");
        store.setString("", "");
        store.setString("羊 🐑 ключ", "Ünïcödé \"quoted\" \\ \n\t");
        store.setString("nul", withNul);
        store.setInt("gone", 1);
        store.deleteKey("gone");
        store.setString("replaced", "first");
        store.setInt("replaced", 7);
    }
    JsonFileSettingsStore reopened(file(), log);
    EXPECT_EQ(reopened.getInt("player1WinningCount"), 3);
    EXPECT_EQ(reopened.getInt("max"), kMax);
    EXPECT_EQ(reopened.getInt("min"), kMin);
    EXPECT_EQ(reopened.getString("sound"), "Off_Button");
    EXPECT_TRUE(reopened.hasKey(""));
    EXPECT_EQ(reopened.getString("羊 🐑 ключ"), "Ünïcödé \"quoted\" \\ \n\t");
    EXPECT_EQ(reopened.getString("nul"), withNul);
    EXPECT_FALSE(reopened.hasKey("gone"));
    EXPECT_EQ(reopened.getInt("replaced", -1), 7);
    EXPECT_EQ(reopened.getString("replaced", "fallback"), "fallback");
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(JsonFileSettingsStoreTest, FileIsAPlainJsonObject) {
    JsonFileSettingsStore store(file(), log);
    store.setInt("count", 3);
    store.setString("sound", "On_Button");
    EXPECT_EQ(nlohmann::json::parse(readText(file())), nlohmann::json({{"count", 3}, {"sound", "On_Button"}}));
}

TEST_F(JsonFileSettingsStoreTest, MissingFileStartsEmptyAndIsNotWrittenUntilASet) {
    JsonFileSettingsStore store(file(), log);
    EXPECT_FALSE(store.hasKey("sound"));
    EXPECT_EQ(store.getInt("player1WinningCount"), 0);
    store.deleteKey("sound");
    EXPECT_THAT(folder.entries(), IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(JsonFileSettingsStoreTest, IntegersAndStringsAreNotConverted) {
    writeText(file(), R"({"number": 3, "text": "3"})");
    JsonFileSettingsStore store(file(), log);
    EXPECT_EQ(store.getInt("number", -1), 3);
    EXPECT_EQ(store.getInt("text", -1), -1);
    EXPECT_EQ(store.getString("text", "x"), "3");
    EXPECT_EQ(store.getString("number", "x"), "x");
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(JsonFileSettingsStoreTest, BadFileGivesOneWarningDefaultsAndIsKeptAside) {
    struct Case {
        const char* name;
        std::string content;
        const char* problem;  // part of the warning
    };
    const Case cases[] = {
        {"truncated", R"({"sound": "On_)", "is not valid JSON"},
        {"empty", "", "is not valid JSON"},
        {"invalid UTF-8", "{\"sound\": \"\xff\"}", "is not valid JSON"},
        {"array", "[1, 2]", "holds an array, not an object"},
        {"number", "3", "holds 3, not an object"},
        {"fraction", R"({"good": 1, "volume": 1.5})", R"(key "volume" holding 1.5)"},
        {"whole float", R"({"count": 3.0})", R"(key "count" holding 3.0)"},
        {"above 32 bits", R"({"count": 2147483648})", "2147483648, which is neither a 32-bit integer nor a string"},
        {"below 32 bits", R"({"count": -2147483649})", "-2147483649"},
        {"beyond 64 bits", R"({"count": 99999999999999999999})", R"(key "count")"},
        {"nested object", R"({"good": 1, "nested": {"a": 1}})", R"(key "nested" holding an object)"},
        {"boolean", R"({"sound": true})", R"(key "sound" holding true)"},
        {"null", R"({"sound": null})", R"(key "sound" holding null)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder here;
        const auto path = here / "settings.json";
        writeText(path, c.content);
        CapturingLog warnings;

        JsonFileSettingsStore store(path, warnings);

        ASSERT_EQ(warnings.lines().size(), 1u);
        EXPECT_THAT(warnings.lines()[0], HasSubstr(path.string()));
        EXPECT_THAT(warnings.lines()[0], HasSubstr(c.problem));
        EXPECT_THAT(warnings.lines()[0], HasSubstr("settings.json.bad-1"));
        EXPECT_TRUE(store.values().empty());
        EXPECT_THAT(here.entries(), ElementsAre("settings.json.bad-1"));
        EXPECT_EQ(readText(here / "settings.json.bad-1"), c.content);
    }
}

TEST_F(JsonFileSettingsStoreTest, LaterBadFilesNeverReplaceEarlierAsideFiles) {
    writeText(file(), "first bad");
    { JsonFileSettingsStore store(file(), log); }
    writeText(file(), "second bad");
    {
        JsonFileSettingsStore store(file(), log);
        store.setInt("count", 1);
    }
    EXPECT_EQ(readText(folder / "settings.json.bad-1"), "first bad");
    EXPECT_EQ(readText(folder / "settings.json.bad-2"), "second bad");
    EXPECT_THAT(log.lines()[1], HasSubstr("settings.json.bad-2"));
    EXPECT_EQ(JsonFileSettingsStore(file(), log).getInt("count"), 1);
}

TEST_F(JsonFileSettingsStoreTest, FolderInPlaceOfTheFileIsKeptAside) {
    std::filesystem::create_directory(file());
    JsonFileSettingsStore store(file(), log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("cannot be read"));
    store.setInt("count", 2);
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json", "settings.json.bad-1"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "settings.json.bad-1"));
}

// A file name at the length limit leaves no room for the ".bad-1" suffix, so
// the bad file cannot be renamed aside and must then not be overwritten.
TEST_F(JsonFileSettingsStoreTest, BadFileThatCannotBeKeptAsideIsNeverOverwritten) {
    const auto longFile = folder / std::string(250, 's');
    writeText(longFile, "not json");
    JsonFileSettingsStore store(longFile, log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("changes will not be saved"));

    store.setInt("count", 4);
    EXPECT_EQ(store.getInt("count"), 4);
    EXPECT_EQ(readText(longFile), "not json");
    EXPECT_EQ(folder.entries().size(), 1u);
}

TEST_F(JsonFileSettingsStoreTest, WritesLeaveNoTemporaryFile) {
    JsonFileSettingsStore store(file(), log);
    for (int i = 0; i < 5; ++i) store.setInt("count", i);
    store.setString("sound", "On_Button");
    store.deleteKey("count");
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json"));
}

TEST_F(JsonFileSettingsStoreTest, FailedWriteWarnsAndKeepsTheValueInMemory) {
    writeText(folder / "plain-file", "");
    const std::filesystem::path unwritable[] = {
        folder / "missing-folder" / "settings.json",
        folder / "plain-file" / "settings.json",
    };
    for (const auto& path : unwritable) {
        SCOPED_TRACE(path.string());
        CapturingLog warnings;
        JsonFileSettingsStore store(path, warnings);
        EXPECT_THAT(warnings.lines(), IsEmpty());

        store.setString("sound", "Off_Button");

        ASSERT_EQ(warnings.lines().size(), 1u);
        EXPECT_THAT(warnings.lines()[0], HasSubstr("could not save " + path.string()));
        EXPECT_EQ(store.getString("sound"), "Off_Button");
    }
    EXPECT_THAT(folder.entries(), ElementsAre("plain-file"));
}

// The temporary file is written before the rename fails: it must go too.
TEST_F(JsonFileSettingsStoreTest, FailedRenameRemovesTheTemporaryFile) {
    JsonFileSettingsStore store(file(), log);
    std::filesystem::create_directory(file());
    writeText(file() / "inside", "");

    store.setInt("count", 5);

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("cannot replace the file"));
    EXPECT_EQ(store.getInt("count"), 5);
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json"));
}

TEST_F(JsonFileSettingsStoreTest, ReadOnlyFolderWarnsAndLeavesTheFileAlone) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions are not enforced for root";
    {
        JsonFileSettingsStore store(file(), log);
        store.setInt("count", 1);
    }
    const std::string before = readText(file());
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);

    JsonFileSettingsStore store(file(), log);
    store.setInt("count", 2);

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("could not save"));
    EXPECT_EQ(store.getInt("count"), 2);
    EXPECT_EQ(readText(file()), before);
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json"));
}

TEST_F(JsonFileSettingsStoreTest, TextThatIsNotUtf8IsRefused) {
    JsonFileSettingsStore store(file(), log);
    store.setString("sound", "\xff");
    store.setInt("\xc3", 1);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(store.values().empty());
    EXPECT_THAT(folder.entries(), IsEmpty());
}

}  // namespace
