/*
 * Tests a settings store that keeps integers and strings as one JSON object in a file. Each test
 * has its own temporary folder and a log that records warnings, and compares what the store
 * returns, what lies in the folder and what was logged. A change is merged into what the file
 * holds at that moment and written at once, so several stores or processes can share a file.
 * Content the store cannot use is renamed aside, never overwritten, and where writing fails the
 * values live on in memory.
 */
#include "engine/services/JsonFileSettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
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

// The ends of the range an integer setting can have; a number one step outside either of them
// makes a file bad.
constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
constexpr auto kMax = std::numeric_limits<std::int32_t>::max();

// The folder starts empty, so its entries are just what the test and the store have put there.
class JsonFileSettingsStoreTest : public testing::Test {
protected:
    // Gives the path without creating anything; a test that needs a file there writes it first.
    std::filesystem::path file() const { return folder / "settings.json"; }

    TempFolder folder;
    CapturingLog log;
};

TEST_F(JsonFileSettingsStoreTest, ValuesRoundTripExactlyAcrossReopen) {
    // The length is given because a string made from the literal alone would end at the NUL and
    // hold just "a".
    const std::string withNul("a\0b", 3);
    {
        // The block ends this store before the next one opens, so what is read below can come only
        // from the file.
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
        // Setting the same key with another type replaces the text, so further down the key reads
        // as 7 and, asked for as a string, gives the fallback.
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
    // Compared as parsed JSON, so the order of the keys and the spacing do not matter. The store
    // is still open, which shows that a change does not wait for the destructor to be written.
    EXPECT_EQ(nlohmann::json::parse(readText(file())), nlohmann::json({{"count", 3}, {"sound", "On_Button"}}));
}

TEST_F(JsonFileSettingsStoreTest, MissingFileStartsEmptyAndIsNotWrittenUntilASet) {
    JsonFileSettingsStore store(file(), log);
    EXPECT_FALSE(store.hasKey("sound"));
    EXPECT_EQ(store.getInt("player1WinningCount"), 0);
    // Deleting a key that does not exist is no change and must not create the file.
    store.deleteKey("sound");
    EXPECT_THAT(folder.entries(), IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(JsonFileSettingsStoreTest, IntegersAndStringsAreNotConverted) {
    writeText(file(), R"({"number": 3, "text": "3"})");
    JsonFileSettingsStore store(file(), log);
    EXPECT_EQ(store.getInt("number", -1), 3);
    // A value of the other type reads like a missing key: the caller's default comes back, the
    // stored value stays and nothing is logged.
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
    // One unusable value condemns the whole file, even next to a good key. 3.0 is refused because
    // JSON writes it as a fraction, and 2147483648 and -2147483649 lie one step outside the 32-bit
    // range. In the last case the object takes up bytes 0 to 22, so the NUL is at offset 23;
    // without that check, a valid object would hide the text behind it.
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
        {"beyond a double", R"({"count": 1e999})", "is not valid JSON (number overflow"},
        {"below a double", R"({"count": -1e400})", "is not valid JSON (number overflow"},
        {"nested object", R"({"good": 1, "nested": {"a": 1}})", R"(key "nested" holding an object)"},
        {"boolean", R"({"sound": true})", R"(key "sound" holding true)"},
        {"null", R"({"sound": null})", R"(key "sound" holding null)"},
        {"text after a NUL", std::string(R"({"sound": "Off_Button"})") + '\0' + "garbage",
         "has a NUL byte at offset 23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that the number of the file set aside is 1 each time.
        TempFolder here;
        const auto path = here / "settings.json";
        writeText(path, c.content);
        CapturingLog warnings;

        JsonFileSettingsStore store(path, warnings);

        ASSERT_EQ(warnings.lines().size(), 1u);
        EXPECT_THAT(warnings.lines()[0], HasSubstr(path.string()));
        EXPECT_THAT(warnings.lines()[0], HasSubstr(c.problem));
        EXPECT_THAT(warnings.lines()[0], HasSubstr("settings.json.bad-1"));
        // Nothing is rescued from a bad file: the "good" keys in two of the cases are gone as
        // well.
        EXPECT_TRUE(store.values().empty());
        // The original name is free again, and no new file appears there until something is set.
        EXPECT_THAT(here.entries(), ElementsAre("settings.json.bad-1"));
        // Renamed and not rewritten, so the bad content survives byte for byte.
        EXPECT_EQ(readText(here / "settings.json.bad-1"), c.content);
    }
}

TEST_F(JsonFileSettingsStoreTest, LaterBadFilesNeverReplaceEarlierAsideFiles) {
    writeText(file(), "first bad");
    { JsonFileSettingsStore store(file(), log); }
    // The first store moved its bad file away and set nothing, so this creates a new file under
    // the old name.
    writeText(file(), "second bad");
    {
        JsonFileSettingsStore store(file(), log);
        store.setInt("count", 1);
    }
    EXPECT_EQ(readText(folder / "settings.json.bad-1"), "first bad");
    EXPECT_EQ(readText(folder / "settings.json.bad-2"), "second bad");
    // Both stores share one log, so the second store's warning is at index 1.
    EXPECT_THAT(log.lines()[1], HasSubstr("settings.json.bad-2"));
    EXPECT_EQ(JsonFileSettingsStore(file(), log).getInt("count"), 1);
}

TEST_F(JsonFileSettingsStoreTest, FolderInPlaceOfTheFileIsKeptAside) {
    std::filesystem::create_directory(file());
    JsonFileSettingsStore store(file(), log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("is a folder, not a regular file"));
    store.setInt("count", 2);
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json", "settings.json.bad-1"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "settings.json.bad-1"));
}

// A file name at the length limit leaves no room for the ".bad-1" suffix, so
// the bad file cannot be renamed aside and must then not be overwritten.
TEST_F(JsonFileSettingsStoreTest, BadFileThatCannotBeKeptAsideIsNeverOverwritten) {
    // The name of 250 bytes is itself allowed, but with the 6 of ".bad-1" it comes to 256, one
    // more than the usual limit of 255.
    const auto longFile = folder / std::string(250, 's');
    writeText(longFile, "not json");
    JsonFileSettingsStore store(longFile, log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("changes will not be saved"));

    store.setInt("count", 4);
    // The store goes on working from memory, though none of it reaches the disk.
    EXPECT_EQ(store.getInt("count"), 4);
    EXPECT_EQ(readText(longFile), "not json");
    EXPECT_EQ(folder.entries().size(), 1u);
}

TEST_F(JsonFileSettingsStoreTest, WritesLeaveNoTemporaryFile) {
    JsonFileSettingsStore store(file(), log);
    // Every set is a write of its own, so there are several chances for a temporary file to be
    // left over.
    for (int i = 0; i < 5; ++i) store.setInt("count", i);
    store.setString("sound", "On_Button");
    store.deleteKey("count");
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json"));
}

TEST_F(JsonFileSettingsStoreTest, FailedWriteWarnsAndKeepsTheValueInMemory) {
    writeText(folder / "plain-file", "");
    // Two ways for the parent to be unusable: it does not exist, or it is a file and not a folder.
    const std::filesystem::path unwritable[] = {
        folder / "missing-folder" / "settings.json",
        folder / "plain-file" / "settings.json",
    };
    for (const auto& path : unwritable) {
        SCOPED_TRACE(path.string());
        CapturingLog warnings;
        JsonFileSettingsStore store(path, warnings);
        // A file that is not there is a normal start, so the trouble shows up with the first
        // write.
        EXPECT_THAT(warnings.lines(), IsEmpty());

        store.setString("sound", "Off_Button");

        ASSERT_EQ(warnings.lines().size(), 1u);
        EXPECT_THAT(warnings.lines()[0], HasSubstr("could not save " + path.string()));
        EXPECT_EQ(store.getString("sound"), "Off_Button");
    }
    // The store does not create the missing folder by itself.
    EXPECT_THAT(folder.entries(), ElementsAre("plain-file"));
}

// What is on disk is read again before each write: a folder that appeared in
// the file's place is kept aside, and the write goes on without leaving a
// temporary file.
TEST_F(JsonFileSettingsStoreTest, SomethingPutInPlaceOfTheFileMeanwhileIsKeptAside) {
    // Opened before the folder exists, so the obstacle can be found only when the change is
    // written.
    JsonFileSettingsStore store(file(), log);
    std::filesystem::create_directory(file());
    // With something inside, the folder cannot simply be replaced by renaming a file over it, and
    // its content can be checked afterwards.
    writeText(file() / "inside", "");

    store.setInt("count", 5);

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("is a folder"));
    EXPECT_THAT(log.lines()[0], HasSubstr("settings.json.bad-1"));
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json", "settings.json.bad-1"));
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.json.bad-1" / "inside"));
    EXPECT_EQ(JsonFileSettingsStore(file(), log).getInt("count"), 5);
}

// Root writes anywhere permissions allow, so it gets a folder no one can write.
TEST_F(JsonFileSettingsStoreTest, FolderThatCannotBeWrittenIsOneWarningAtStartAndChangesStayInMemory) {
    // Permission bits do not hold root back, so the chmod below would have no effect for it.
    const bool root = ::geteuid() == 0;
    std::filesystem::path path = "/sys/settings.json";
    std::string before;
    if (!root) {
        path = file();
        {
            JsonFileSettingsStore store(path, log);
            // Leaves a real file behind while the folder can still be written, to compare with at
            // the end.
            store.setInt("count", 1);
        }
        before = readText(path);
        // Takes the right to write from the folder, not from the file: without it no temporary
        // file can be created there and nothing can be renamed.
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    }

    JsonFileSettingsStore store(path, log);
    store.setInt("count", 2);
    store.setString("sound", "Off_Button");

    // The warning comes once from the start; the two changes after it add none of their own.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("the data folder " + path.parent_path().string() + " cannot be written"));
    EXPECT_THAT(log.lines()[0], HasSubstr("no change will be saved"));
    EXPECT_FALSE(store.saving());
    EXPECT_EQ(store.getInt("count"), 2);
    if (!root) {
        EXPECT_EQ(readText(path), before);
        EXPECT_THAT(folder.entries(), ElementsAre("settings.json"));
    }
}

// A FIFO would block the start for ever and /dev/zero never ends: only a
// regular file of sane size is read, anything else is set aside.
TEST_F(JsonFileSettingsStoreTest, WhatIsNotARegularFileOfSaneSizeIsKeptAside) {
#ifdef __EMSCRIPTEN__
    // The skip returns from the test here, so the code below is still compiled but does not run.
    GTEST_SKIP() << "node's file system has no FIFOs, devices or other processes";
#endif
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* problem;
    };
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file"},
        {"endless device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is not a regular file"},
        {"too large",
         [](const std::filesystem::path& p) {
             // The padding alone is as long as the limit, and the JSON around it adds 11 bytes.
             writeText(p, "{\"pad\": \"" + std::string(JsonFileSettingsStore::kMaxFileBytes, 'x') + "\"}");
         },
         "is larger than 1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder here;
        const auto path = here / "settings.json";
        // Must come before the store is opened, since the check of what lies at the path happens
        // in the constructor.
        c.make(path);
        CapturingLog warnings;

        JsonFileSettingsStore store(path, warnings);

        ASSERT_EQ(warnings.lines().size(), 1u);
        EXPECT_THAT(warnings.lines()[0], HasSubstr(c.problem));
        EXPECT_THAT(warnings.lines()[0], HasSubstr("settings.json.bad-1"));
        EXPECT_TRUE(store.values().empty());
        store.setInt("count", 1);
        // After the obstacle is moved away the store saves normally. The link to the device is
        // itself set aside in this folder, unlike a link to a damaged regular file, where the file
        // it names is renamed.
        EXPECT_THAT(here.entries(), ElementsAre("settings.json", "settings.json.bad-1"));
    }
}

// A write killed halfway leaves its temporary file behind.
TEST_F(JsonFileSettingsStoreTest, StaleTemporaryFilesAreRemovedAtStart) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system has no FIFOs, devices or other processes";
#endif
    // Makes a process number that belongs to no running process: the child ends at once and is
    // then waited for.
    const pid_t gone = ::fork();
    // Leaves without running destructors or the rest of the test in the child, which would
    // otherwise remove or change the parent's folder.
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    // Until it has been waited for, an ended child still occupies its number and could pass for a
    // live process.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // The parent of this process: certainly another process, and one that is still running.
    const std::string live = std::to_string(::getppid());
    // A temporary file can be stale in two ways. A name without a process number is judged by its
    // age, and one with a number by whether that process still exists, so the second file here
    // goes although it was just written.
    const std::string stale[] = {"settings.json.tmp-Ab12Cd", "settings.json.tmp-" + std::to_string(gone) + "-Ab12Cd"};
    for (const auto& name : stale) writeText(folder / name, "{");
    // Two minutes is old enough to count as abandoned, while the file without a process number
    // written just now is kept.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    std::filesystem::last_write_time(folder / "settings.json.tmp-Ab12Cd", longAgo);
    // To be kept: one belongs to a live process, one is too young, and one is the temporary file
    // of some other name.
    const std::string fresh[] = {"settings.json.tmp-" + live + "-Ab12Cd", "settings.json.tmp-Xy34Zw", "other.tmp-1-a"};
    for (const auto& name : fresh) writeText(folder / name, "{");

    JsonFileSettingsStore store(file(), log);

    // The entries are compared in order of name: "other" comes before "settings", and the digits
    // of the process number before "Xy34Zw".
    EXPECT_THAT(folder.entries(), ElementsAre(fresh[2], fresh[0], fresh[1]));
    EXPECT_THAT(log.lines(), IsEmpty());
}

// Two programs on one data folder: each write keeps the keys the other one
// changed since this one read the file.
TEST_F(JsonFileSettingsStoreTest, TwoStoresOnOneFileKeepEachOthersChanges) {
    {
        JsonFileSettingsStore first(file(), log);
        first.setInt("shared", 1);
        first.setInt("doomed", 1);
    }
    // Both stores read the file while it holds shared as 1 and doomed as 1. Each later write has
    // to leave out what its own store merely remembers from this moment.
    JsonFileSettingsStore a(file(), log);
    JsonFileSettingsStore b(file(), log);
    a.setInt("player1WinningCount", 3);
    b.setString("sound", "Off_Button");
    a.deleteKey("doomed");
    // This store still remembers doomed, which the other one has just deleted, and its write must
    // not bring the key back.
    b.setInt("shared", 2);
    // The last write comes from the store that read shared as 1, yet the file must keep the 2
    // written in between.
    a.setInt("player1LossingCount", 1);

    const nlohmann::json expected = {
        {"player1WinningCount", 3}, {"player1LossingCount", 1}, {"sound", "Off_Button"}, {"shared", 2}};
    EXPECT_EQ(nlohmann::json::parse(readText(file())), expected);
    EXPECT_EQ(a.getString("sound"), "Off_Button") << "a write also brings in the other program's keys";
    EXPECT_THAT(log.lines(), IsEmpty());
}

// A count is a counter: each store adds what it counted to what the file
// holds now, and a set value of another key never takes a count back.
TEST_F(JsonFileSettingsStoreTest, CountsFromStoresOnOneFileAddUp) {
    // The value of high is one below the largest 32-bit integer, so adding 5 to it must stop at
    // the limit and not wrap round.
    writeText(file(), R"({"wins": 5, "high": 2147483646, "text": "x"})");
    JsonFileSettingsStore a(file(), log);
    JsonFileSettingsStore b(file(), log);
    EXPECT_EQ(a.addToCount("wins", 1), 6);
    EXPECT_EQ(b.addToCount("wins", 1), 7) << "b adds to what a wrote, not to the 5 it read";
    b.setString("sound", "Off_Button");
    a.setString("name", "a");
    // The file holds 7 by now, although this store last counted to 6, so adding 2 gives 9.
    EXPECT_EQ(a.addToCount("wins", 2), 9);
    EXPECT_EQ(b.addToCount("high", 5), kMax);
    EXPECT_EQ(a.addToCount("text", 1), 1) << "a text in a count's place counts from 0";

    const nlohmann::json expected = {{"wins", 9}, {"high", kMax}, {"text", 1}, {"sound", "Off_Button"}, {"name", "a"}};
    EXPECT_EQ(nlohmann::json::parse(readText(file())), expected);
    b.refresh();
    EXPECT_EQ(b.getInt("wins"), 9) << "a refresh takes in the other store's counts";
    EXPECT_EQ(b.getString("name"), "a");
    EXPECT_THAT(log.lines(), IsEmpty());
}

// A count that could not be written is added on the next write that can.
TEST_F(JsonFileSettingsStoreTest, CountNotYetWrittenIsAddedByTheNextWrite) {
    // The parent folder does not exist yet, so the first count cannot be saved.
    const auto path = folder / "later" / "settings.json";
    JsonFileSettingsStore store(path, log);
    // The caller gets the new count even though the write failed; the 2 is remembered as still to
    // be added.
    EXPECT_EQ(store.addToCount("wins", 2), 2);
    ASSERT_EQ(log.lines().size(), 1u) << "the folder is not there yet";
    std::filesystem::create_directory(folder / "later");
    // Another store gets its 10 into the file first. The write of sound below then adds the
    // waiting 2 to it, which makes 12; writing the remembered total instead would lose the 10.
    JsonFileSettingsStore(path, log).addToCount("wins", 10);
    store.setString("sound", "On_Button");
    EXPECT_EQ(JsonFileSettingsStore(path, log).getInt("wins"), 12);
    EXPECT_EQ(store.getInt("wins"), 12);
    // Still the one warning from the failed write: the later ones succeed in silence.
    EXPECT_EQ(log.lines().size(), 1u);
}

// A file that holds what the reader accepts stays so: the store writes
// compact text, and a change that would pass the limit is refused with the
// file and the values as they were.
TEST_F(JsonFileSettingsStoreTest, NeverWritesMoreThanTheReaderAccepts) {
    constexpr std::size_t kEntries = 80000;  // of 11 bytes each, and 4 more each indented: over the limit
    nlohmann::json document;
    // Counting from 100000 gives each key the same length, so the sizes are easy to work out:
    // 960001 bytes compact, and 1280002 with an indent of 2.
    for (std::size_t i = 0; i < kEntries; ++i) document["k" + std::to_string(100000 + i)] = 0;
    std::string text = document.dump();
    ASSERT_LT(text.size(), JsonFileSettingsStore::kMaxFileBytes);
    ASSERT_GT(document.dump(2).size(), JsonFileSettingsStore::kMaxFileBytes);
    writeText(file(), text);
    {
        JsonFileSettingsStore store(file(), log);
        // Even this small change writes the whole document again, and with indentation the result
        // would be a file the next start refuses.
        store.setInt("count", 1);
        EXPECT_LE(std::filesystem::file_size(file()), JsonFileSettingsStore::kMaxFileBytes);
        EXPECT_THAT(log.lines(), IsEmpty());

        text = readText(file());
        // One byte longer than the room left in the file, so the value is too long even before its
        // key and quotes are counted.
        const std::string tooLong(JsonFileSettingsStore::kMaxFileBytes - text.size() + 1, 'x');
        store.setString("pad", tooLong);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_THAT(log.lines()[0], HasSubstr("larger than 1 MB"));
        // The refused change is dropped from memory as well, so the store and the file still
        // agree.
        EXPECT_FALSE(store.hasKey("pad"));
        EXPECT_EQ(readText(file()), text);
        // 64 characters fewer leave room for the 9 bytes of the comma, the key, the colon and the
        // quotes, and the file ends up 54 bytes below the limit.
        store.setString("pad", tooLong.substr(64));
        EXPECT_EQ(store.getString("pad"), tooLong.substr(64)) << "a change that fits is written";
    }
    JsonFileSettingsStore reopened(file(), log);
    EXPECT_EQ(reopened.getInt("count"), 1);
    // The two extra keys are count and pad.
    EXPECT_EQ(reopened.values().size(), kEntries + 2);
    EXPECT_EQ(log.lines().size(), 1u);
}

// A settings file that is a link to one kept elsewhere: every write goes to
// the file the link names and the link stays a link, also when that file is
// damaged and set aside.
TEST_F(JsonFileSettingsStoreTest, SymbolicLinkIsWrittenThroughAndKept) {
    TempFolder elsewhere;
    const auto target = elsewhere / "kept.json";
    writeText(target, R"({"wins": 2})");
    std::filesystem::create_symlink(target, file());
    {
        JsonFileSettingsStore store(file(), log);
        store.addToCount("wins", 1);
    }
    // Renaming a new file over the link would have put a plain file in its place, so the write has
    // to go to the path the link points to.
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(nlohmann::json::parse(readText(target)), nlohmann::json({{"wins", 3}}));
    // Nothing else is left beside the link.
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json"));
    EXPECT_THAT(log.lines(), IsEmpty());

    // The link still points here, so the next store finds the damage through it.
    writeText(target, "{damaged");
    JsonFileSettingsStore store(file(), log);
    store.setInt("wins", 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("kept.json.bad-1"));
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    // The damaged file is set aside in its own folder, beside the file the link names, and a new
    // one takes its old name.
    EXPECT_THAT(elsewhere.entries(), ElementsAre("kept.json", "kept.json.bad-1"));
    EXPECT_EQ(readText(elsewhere / "kept.json.bad-1"), "{damaged");
    EXPECT_EQ(nlohmann::json::parse(readText(target)), nlohmann::json({{"wins", 1}}));
}

// The read, merge and write of each change is one step under a lock: writers
// in separate processes lose none of each other's keys.
TEST_F(JsonFileSettingsStoreTest, ConcurrentWritersInSeparateProcessesLoseNoKey) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system has no FIFOs, devices or other processes";
#endif
    constexpr int kWriters = 4;
    constexpr int kKeysEach = 25;
    std::vector<pid_t> writers;
    // The writers are started without waiting for one another, on a file that does not exist yet,
    // so even its creation is contested.
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child has its own copy of memory, so the parent could not see lines in the
            // shared fixture's log. The exit status says whether there was a warning.
            CapturingLog quiet;
            JsonFileSettingsStore store(file(), quiet);
            // The keys run from w0k0 to w3k24 and no two writers share one, so a missing key can
            // only mean a lost write.
            for (int k = 0; k < kKeysEach; ++k) store.setInt("w" + std::to_string(w) + "k" + std::to_string(k), k);
            ::_exit(quiet.lines().empty() ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    JsonFileSettingsStore store(file(), log);
    // 4 writers with 25 keys each must leave 100 keys.
    EXPECT_EQ(store.values().size(), static_cast<std::size_t>(kWriters * kKeysEach));
    // Neither the lock nor any of the 100 writes leaves a file behind in the folder.
    EXPECT_THAT(folder.entries(), ElementsAre("settings.json"));
}

#ifndef __EMSCRIPTEN__
// The game's own counting, four instances at once on one data folder, each
// playing whole matches against the computer to the win screen: every match
// is counted once for side 1 (a win or a loss) and once for side 2.
TEST_F(JsonFileSettingsStoreTest, FourInstancesPlayingAtOnceLoseNoMatch) {
    constexpr int kInstances = 4;
    constexpr int kMatchesEach = 2;
    // The paths stand in single quotes so that the shell takes a path with spaces as one word.
    const std::string command = "'" KELVORA_BINARY "' --headless --matches " + std::to_string(kMatchesEach) +
                                " --data-dir '" + folder.path().string() + "' >/dev/null";
    std::vector<pid_t> instances;
    for (int i = 0; i < kInstances; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // On success this replaces the child and does not return. The cast is needed because a
        // variable argument list has to end with a real pointer.
        if (pid == 0) ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if the shell could not be started; without it the child would go on running
        // the parent's test.
        if (pid == 0) ::_exit(127);
        instances.push_back(pid);
    }
    for (const pid_t pid : instances) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    JsonFileSettingsStore store(file(), log);
    constexpr int kMatches = kInstances * kMatchesEach;
    // 4 instances with 2 matches each make 8, so the wins and losses of a side have to add up to
    // 8.
    EXPECT_EQ(store.getInt("player1WinningCount") + store.getInt("player1LossingCount"), kMatches);
    EXPECT_EQ(store.getInt("player2WinningCount") + store.getInt("player2LossingCount"), kMatches);
    // A win for side 1 is a loss for side 2 in the same match, so the two counts must agree
    // however the matches went.
    EXPECT_EQ(store.getInt("player1WinningCount"), store.getInt("player2LossingCount"));
    EXPECT_THAT(log.lines(), IsEmpty());
}
#endif

TEST_F(JsonFileSettingsStoreTest, TextThatIsNotUtf8IsRefused) {
    JsonFileSettingsStore store(file(), log);
    // The byte ff does not occur in UTF-8, and c3 in the next line announces a second byte that
    // never comes. A bad value and a bad key are each refused with a warning.
    store.setString("sound", "\xff");
    store.setInt("\xc3", 1);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(store.values().empty());
    // Nothing was accepted, so no file was created either.
    EXPECT_THAT(folder.entries(), IsEmpty());
}

}  // namespace
