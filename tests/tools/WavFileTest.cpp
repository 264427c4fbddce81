// WAV bytes as a player reads them, and replacing a file without damage.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/TempFolder.h"
#include "tools/sfxgen/WavFile.h"

namespace {

namespace fs = std::filesystem;

// Checks encodeWav by decoding its header and samples, and writeFileReplacing by looking at the
// folder it leaves behind. u32At and u16At assemble little-endian fields from single bytes, so the
// expectations do not depend on the byte order or alignment of the machine running the tests. Both
// need the whole field to lie inside the string, which is why the header test asserts the total
// size before its first read.
std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t u16At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WavFileTest, HeaderDescribesMono16BitPcmAndTheDataFollows) {
    const std::string bytes = encodeWav({0.0, 0.5, -1.0, 1.0, 2.0, -2.0});
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own tag and the size field: 56 - 8 = 48 here.
    EXPECT_EQ(u32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32At(bytes, 16), 16u);
    EXPECT_EQ(u16At(bytes, 20), 1u);  // PCM
    EXPECT_EQ(u16At(bytes, 22), 1u);  // channels
    EXPECT_EQ(u32At(bytes, 24), 44100u);
    EXPECT_EQ(u32At(bytes, 28), 44100u * 2);
    EXPECT_EQ(u16At(bytes, 32), 2u);
    EXPECT_EQ(u16At(bytes, 34), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32At(bytes, 40), 12u);
    // Rounded to the nearest step; out-of-range samples clamp instead of wrapping.
    const std::int16_t expected[] = {0, 16384, -32767, 32767, 32767, -32767};
    // Sample i starts at byte 44 + 2i, so sample 3 is at 50. Negative full scale mirrors the
    // positive one at -32767, not -32768.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(u16At(bytes, 44 + 2 * i)), expected[i]) << "sample " << i;
    }

    const std::string empty = encodeWav({});
    EXPECT_EQ(empty.size(), 44u);
    EXPECT_EQ(u32At(empty, 4), 36u);
    EXPECT_EQ(u32At(empty, 40), 0u);
}

class WriteFileReplacingTest : public ::testing::Test {
protected:
    TempFolder temp;
    // Initialised from temp, so it must stay declared after it.
    fs::path folder = temp.path();
};

TEST_F(WriteFileReplacingTest, ReplacesTheFileAndLeavesNothingElse) {
    const fs::path path = folder / "a.wav";
    // The first content is the longer one, so old bytes left behind would show in the readback.
    ASSERT_EQ(writeFileReplacing(path, "first, longer"), "");
    ASSERT_EQ(writeFileReplacing(path, "second"), "");
    EXPECT_EQ(readFile(path), "second");
    // A leftover temporary file would raise the count to 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(WriteFileReplacingTest, AFolderThatIsMissingGivesAMessageAndWritesNothing) {
    const fs::path path = folder / "missing" / "a.wav";
    const std::string problem = writeFileReplacing(path, "bytes");
    EXPECT_NE(problem.find((folder / "missing").string()), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

}  // namespace
