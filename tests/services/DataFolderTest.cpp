/*
 * Checks which folder openDataFolder() picks and creates, and what it reports when it cannot. The
 * choice depends on environment variables of the whole process, so a scoped guard changes them and
 * puts them back when a test leaves its scope. Folders are made below a temporary one, and HOME is
 * redirected before a case can fall back to it.
 */
#include "engine/services/DataFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "services/TempFolder.h"

using engine::openDataFolder;
using testing::HasSubstr;

namespace {

// Sets or unsets an environment variable for one test and restores it after.
class ScopedEnvironment {
public:
    // The old value is copied before the new one is applied, since setenv() may invalidate the
    // text that getenv() returned.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        apply(value);
    }
    // A variable that was unset before has no old value, so it is unset again rather than left
    // empty.
    ~ScopedEnvironment() { apply(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Held as a pointer and used again in the destructor, so the name must outlive the guard;
    // string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsXdgDataHomeElseHome) {
    TempFolder temp;
    const auto xdg = (temp / "xdg").string();
    const auto fromHome = temp / "home" / ".local" / "share" / "kelvora";
    struct Case {
        std::optional<std::string> dataHome;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {xdg, temp / "xdg" / "kelvora"},
        {std::nullopt, fromHome},
        {"", fromHome},
        {"relative/path", fromHome},  // relative values are invalid and ignored
    };
    ScopedEnvironment home("HOME", (temp / "home").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataHome.value_or("(unset)"));
        // Lives for one pass of the loop, so the variable is restored before the next case sets
        // it. This also holds when an ASSERT leaves the test early.
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        const auto folder = openDataFolder();
        ASSERT_TRUE(folder.ok()) << folder.error;
        EXPECT_EQ(folder.path, c.expected);
        // The first case to use the home folder has it created; later ones find it there and must
        // still succeed.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
}

TEST(DataFolder, CommandLineFolderWinsAndIsCreatedWithItsParents) {
    TempFolder temp;
    ScopedEnvironment dataHome("XDG_DATA_HOME", (temp / "xdg").string());
    const auto given = temp / "a" / "b";
    const auto folder = openDataFolder(given);
    ASSERT_TRUE(folder.ok()) << folder.error;
    EXPECT_EQ(folder.path, given);
    EXPECT_TRUE(std::filesystem::is_directory(given));
    // The losing candidate must not be created as a side effect.
    EXPECT_FALSE(std::filesystem::exists(temp / "xdg"));
    EXPECT_TRUE(openDataFolder(given).ok()) << "an existing folder is fine";
}

TEST(DataFolder, FolderThatCannotBeMadeIsAClearError) {
    TempFolder temp;
    writeText(temp / "file", "");
    // A regular file blocks both paths: the first is the file itself, the second would need it as
    // a parent folder.
    for (const auto& given : {temp / "file", temp / "file" / "kelvora"}) {
        const auto folder = openDataFolder(given);
        EXPECT_FALSE(folder.ok());
        EXPECT_TRUE(folder.path.empty());
        EXPECT_THAT(folder.error, HasSubstr("cannot create the data folder " + given.string()));
    }
}

TEST(DataFolder, NoHomeAndNoXdgAsksForDataDir) {
    ScopedEnvironment home("HOME", std::nullopt);
    ScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
    const auto folder = openDataFolder();
    EXPECT_FALSE(folder.ok());
    // With neither variable set there is no place to fall back to, so the message has to name the
    // option that supplies one.
    EXPECT_THAT(folder.error, HasSubstr("--data-dir"));
}

}  // namespace
