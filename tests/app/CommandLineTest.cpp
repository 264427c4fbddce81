// The headless program's flags that are refused before anything runs: each
// with status 2, a message, and the files it names left as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/RunnerOptions.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CommandLine, ARefusedFlagIsStatusTwoWithAMessageAndTheScriptIsKept) {
    const TempFolder temp;
    const std::string script = "frames 2\nstate\n";
    std::ofstream(temp / "match.txt") << script;
    fs::create_symlink("match.txt", temp / "link.txt");
    fs::create_hard_link(temp / "match.txt", temp / "hard.txt");
    fs::create_directory(temp / "sub");
    struct Case {
        const char* arguments;
        const char* message;
    };
    // A recording over its script would truncate it before a line is read.
    const Case cases[] = {
        {"--script match.txt --record match.txt", "kelvora: --record match.txt is the script being played"},
        {"--script match.txt --record link.txt", "kelvora: --record link.txt is the script being played"},
        {"--script link.txt --record sub/../match.txt",
         "kelvora: --record sub/../match.txt is the script being played"},
        {"--script hard.txt --record match.txt", "kelvora: --record match.txt is the script being played"},
        {"--script match.txt --record \"$PWD/match.txt\"", "is the script being played; record to another file"},
        // An empty seed is a slip (an unset variable), not the default.
        {"--script match.txt --seed ''",
         "kelvora: --seed wants a whole number from 0 to 18446744073709551615, not \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command = "cd '" + temp.path().string() +
                                    "' && '" KELVORA_BINARY "' --headless --data-dir data " + c.arguments +
                                    " >out 2>err";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kRunBadCommandLine);
        EXPECT_NE(readFile(temp / "err").find(c.message), std::string::npos) << readFile(temp / "err");
        EXPECT_EQ(readFile(temp / "out"), "");
        EXPECT_EQ(readFile(temp / "match.txt"), script);
    }
}

}  // namespace
