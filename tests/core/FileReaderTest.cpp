// The reader every file of the game goes through: what it reads, where it
// stops, and how it says what is wrong. FIFOs and devices are read by the
// program itself, under a bound, in tests/app/UnreadableFilesTest.cpp.
#include "engine/core/FileReader.h"

#include <gtest/gtest.h>

#include <string>

#include "services/TempFolder.h"

namespace {

using engine::readFile;

TEST(FileReaderTest, ReadsARegularFileWholeUpToItsLimitAndNoFurther) {
    TempFolder folder;
    const auto file = folder / "data";
    const std::string binary = std::string("ab\0cd\n", 6) + std::string(10, '\xff');
    struct Case {
        std::string content;
        std::size_t limit;
        const char* problem;  // "" when read
    };
    const Case cases[] = {
        {binary, 16, ""},
        {"", 16, ""},
        {binary + "x", 16, "is larger than 16 bytes"},
        {std::string(2048, 'x'), 1024, "is larger than 1 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        writeText(file, c.content);
        const engine::FileBytes read = readFile(file, c.limit);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.bytes, read.ok() ? c.content : "");
        EXPECT_FALSE(read.missing);
    }
    EXPECT_EQ(readFile(file, 1024).message(), file.string() + " is larger than 1 KB");
}

TEST(FileReaderTest, AFileThatClaimsLessThanItHoldsStopsAtTheLimit) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system has no /proc";
#endif
    // A regular file that claims a size of 0 and holds far more.
    const engine::FileBytes read = readFile("/proc/self/maps", 16);
    EXPECT_EQ(read.problem, "is larger than 16 bytes");
    EXPECT_TRUE(read.bytes.empty());
}

TEST(FileReaderTest, SaysWhatIsMissingOrInTheWay) {
    TempFolder folder;
    writeText(folder / "file", "x");
    struct Case {
        std::filesystem::path file;
        bool missing;
        const char* problem;
    };
    const Case cases[] = {
        {folder / "nothing", true, "does not exist"},
        // A file where a folder of the path should be.
        {folder / "file" / "inside", true, "does not exist"},
        {folder.path(), false, "is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const engine::FileBytes read = readFile(c.file, 16);
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.message(), c.file.string() + " " + c.problem);
    }
}

}  // namespace
