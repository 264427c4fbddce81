/*
 * Pins down how one line of a script is turned into a command or refused. Good lines go through
 * ScriptCommand::parse and the fields that belong to their kind are checked; bad ones form tables
 * of text and message that a single parameterized test runs through. A refused line raises
 * ScriptError with the script's line number in front, so the caller's line count has to be passed
 * in with each text. The exact wording is compared, which means that a changed message or limit
 * has to be changed in these tables as well.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "app/ScriptCommand.h"
#include "engine/core/Log.h"

namespace {

// An empty line or a comment gives an empty result and not an error, even with blanks before the
// "#". The other calls use the result without a check, so they rely on the line being a command.
TEST(ScriptCommand, ReadsEveryCommand) {
    EXPECT_FALSE(ScriptCommand::parse("", 1));
    EXPECT_FALSE(ScriptCommand::parse("   # a comment", 1));
    EXPECT_DOUBLE_EQ(ScriptCommand::parse("run 2.5", 1)->seconds, 2.5);
    EXPECT_EQ(ScriptCommand::parse("sleep 0.5", 1)->kind, ScriptCommand::Kind::Sleep);
    EXPECT_DOUBLE_EQ(ScriptCommand::parse("sleep 0.5", 1)->seconds, 0.5);
    EXPECT_EQ(ScriptCommand::parse("frames 30", 1)->frames, 30);
    // The limit itself is allowed: 86400 seconds is one day, and the first value above it in the
    // tables below is refused.
    EXPECT_DOUBLE_EQ(ScriptCommand::parse("run 86400", 1)->seconds, ScriptCommand::kMaxSeconds);
    // The same day in frames: 86400 seconds times 60 frames a second is 5184000.
    EXPECT_EQ(ScriptCommand::parse("frames 5184000", 1)->frames, 5184000);
    // The third argument is the frame rate, and the limit on frames grows with it: 86400 times
    // 1000 is 86400000, which the default rate would refuse.
    EXPECT_EQ(ScriptCommand::parse("frames 86400000", 1, 1000)->frames, 86400000);
    const auto click = ScriptCommand::parse("click GenerateEmoji 2", 7);
    EXPECT_EQ(click->kind, ScriptCommand::Kind::Click);
    EXPECT_EQ(click->handler, "GenerateEmoji");
    EXPECT_EQ(click->index, 2);
    // The number given to parse is kept in the command, so an error found later, while the command
    // runs, can still name its line.
    EXPECT_EQ(click->line, 7);
    // Without a number the click means the first shown button with that handler.
    EXPECT_EQ(ScriptCommand::parse("click ComputerBtnClick", 1)->index, 0);
    const auto lane = ScriptCommand::parse("lane 2 4", 1);
    // With two numbers the side comes first. With one, as in "lane 3" below, the number is the
    // lane, so the same 3 that is no valid side is a valid lane.
    EXPECT_EQ(lane->side, 2);
    EXPECT_EQ(lane->index, 4);
    // Without a side: the player's own (side 1, or the online match's).
    const auto own = ScriptCommand::parse("lane 3", 1);
    EXPECT_EQ(own->side, ScriptCommand::kOwnSide);
    EXPECT_EQ(own->index, 3);
    EXPECT_EQ(ScriptCommand::parse("run over", 1)->kind, ScriptCommand::Kind::RunOver);
    const auto tap = ScriptCommand::parse("tap -120.5 300", 1);
    EXPECT_FLOAT_EQ(tap->point.x, -120.5f);
    EXPECT_FLOAT_EQ(tap->point.y, 300.0f);
    EXPECT_EQ(ScriptCommand::parse("back", 1)->kind, ScriptCommand::Kind::Back);
    EXPECT_EQ(ScriptCommand::parse("background", 1)->kind, ScriptCommand::Kind::Background);
    EXPECT_EQ(ScriptCommand::parse("state", 1)->kind, ScriptCommand::Kind::State);
    // Blanks around a command are dropped.
    EXPECT_EQ(ScriptCommand::parse("  quit  ", 1)->kind, ScriptCommand::Kind::Quit);
}

// The point may stand first or last and the exponent may use either case. A plus is accepted
// inside an exponent, as in 1E+1, although one in front of a number is refused.
TEST(ScriptCommand, ReadsDecimalNumbersInEveryForm) {
    EXPECT_DOUBLE_EQ(ScriptCommand::parse("run 2.5e-1", 1)->seconds, 0.25);
    EXPECT_DOUBLE_EQ(ScriptCommand::parse("run 1.", 1)->seconds, 1.0);
    EXPECT_DOUBLE_EQ(ScriptCommand::parse("sleep .5", 1)->seconds, 0.5);
    EXPECT_DOUBLE_EQ(ScriptCommand::parse("step 1E+1", 1)->seconds, 10.0);
    const auto tap = ScriptCommand::parse("tap -.5 -0", 1);
    EXPECT_FLOAT_EQ(tap->point.x, -0.5f);
    // Minus zero compares equal to zero, so its sign makes no difference here.
    EXPECT_FLOAT_EQ(tap->point.y, 0.0f);
    // The farthest a pointer of the largest window can be.
    EXPECT_FLOAT_EQ(ScriptCommand::parse("press 0 -31457280 31457280", 1)->point.x, -31457280.0f);
}

TEST(ScriptCommand, ReadsWhatARecordingIsWrittenIn) {
    // Seventeen digits: the recorded frame's duration comes back bit for bit.
    EXPECT_EQ(ScriptCommand::parse("step 0.016666666666666666", 1)->seconds, 1.0 / 60.0);
    const auto press = ScriptCommand::parse("press 3 -12.25 640.5", 1);
    EXPECT_EQ(press->kind, ScriptCommand::Kind::Press);
    EXPECT_EQ(press->pointer, 3);
    // Both coordinates are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(press->point.x, -12.25f);
    EXPECT_EQ(press->point.y, 640.5f);
    EXPECT_EQ(ScriptCommand::parse("release 0 1 2", 1)->kind, ScriptCommand::Kind::Release);
    EXPECT_EQ(ScriptCommand::parse("key back", 1)->kind, ScriptCommand::Kind::Key);
    // Here back is the argument of key and arrives as a Key, whereas the plain command "back" has
    // a Kind of its own; the same goes for background.
    EXPECT_EQ(ScriptCommand::parse("key back", 1)->key, ScriptCommand::Key::back);
    EXPECT_EQ(ScriptCommand::parse("key background", 1)->key, ScriptCommand::Key::background);
    const auto screen = ScriptCommand::parse("screen 540 960", 1);
    EXPECT_EQ(screen->width, 540);
    EXPECT_EQ(screen->height, 960);
}

// One refused line and the message it must give, without the "script line" prefix that the test
// adds.
struct BadLine {
    // A view with its own length, because some of the texts contain a NUL, where a C string would
    // end. "run 1", a NUL and "000" make 9 characters with the NUL in column 6; the literal is
    // split there so that the zeros are not read as part of the octal escape.
    std::string_view text;
    const char* message;
};

// GoogleTest finds this by its name and argument type when it prints a parameter; without it the
// struct would be shown as raw bytes. The text goes through printable because some lines hold a
// NUL. The attribute keeps the compiler quiet where no call is generated.
[[maybe_unused]] void PrintTo(const BadLine& c, std::ostream* os) {
    *os << engine::printable(c.text);
}

// Several tables are instantiated on this one suite, and their first argument becomes part of the
// test names, so a failure shows which group it belongs to. A new kind of bad line needs only an
// entry or another table.
class BadScriptLine : public ::testing::TestWithParam<BadLine> {};

// Compares the whole message, so the offending word quoted at its end is checked too. The 12 is
// arbitrary but must be the number in the expected prefix. An exception of another type is not
// caught here and fails the test.
TEST_P(BadScriptLine, NamesTheLineAndWhatIsWrong) {
    try {
        ScriptCommand::parse(GetParam().text, 12);
        // Reached only when parse accepts the line, which would otherwise pass unnoticed.
        FAIL() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("script line 12: ") + GetParam().message);
    }
}

// Covers two sorts of mistake: a wrong number of words, answered with the command's usage, and a
// word that does not fit, answered with what was expected. Ranges differ by command: sleep ends at
// 60 seconds, while step goes up to 86400 and takes 0. "lane 3 0" fails on its side since two
// numbers are given.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptLine,
    ::testing::Values(BadLine{"jump 3",
                              "unknown command \"jump\" (run, sleep, frames, click, lane, tap, back, background, "
                              "state, quit; step, press, release, key, screen)"},
                      BadLine{"step -0.1", "expected a frame of 0 to 86400 seconds"},
                      BadLine{"step 1e300", "expected a frame of 0 to 86400 seconds"},
                      BadLine{"press 0 1", "usage: press POINTER X Y"},
                      BadLine{"release -1 0 0", "expected a pointer id from 0, found \"-1\""},
                      BadLine{"key home", "expected the key \"back\" or \"background\", found \"home\""},
                      BadLine{"screen 0 960", "expected a width in pixels from 1, found \"0\""},
                      BadLine{"run", "usage: run SECONDS | run over"},
                      BadLine{"run soon", "expected a number of seconds, found \"soon\""},
                      BadLine{"run -1", "expected a number of seconds that is not negative"},
                      BadLine{"sleep 61", "expected a number of seconds from 0 to 60"},
                      BadLine{"frames 2.5", "expected a whole number of frames, found \"2.5\""},
                      BadLine{"click", "usage: click HANDLER [N]"},
                      BadLine{"click Home -1", "expected a button index from 0, found \"-1\""},
                      BadLine{"lane 3 0", "expected side 1 or 2, found \"3\""}, BadLine{"lane", "usage: lane [SIDE] N"},
                      BadLine{"tap 1", "usage: tap X Y"}, BadLine{"tap 1 nan", "expected a layout y, found \"nan\""},
                      BadLine{"state now", "usage: state"}));

// Numbers are read one way for every command: decimal, no sign but a minus.
INSTANTIATE_TEST_SUITE_P(Numbers, BadScriptLine,
                         ::testing::Values(BadLine{"run 0x10", "expected a number of seconds, found \"0x10\""},
                                           BadLine{"frames 0x10", "expected a whole number of frames, found \"0x10\""},
                                           BadLine{"run +5", "expected a number of seconds, found \"+5\""},
                                           BadLine{"frames +5", "expected a whole number of frames, found \"+5\""},
                                           BadLine{"run inf", "expected a number of seconds, found \"inf\""},
                                           BadLine{"sleep 1,5", "expected a number of seconds, found \"1,5\""},
                                           BadLine{"step 1e", "expected a number of seconds, found \"1e\""},
                                           BadLine{"run .", "expected a number of seconds, found \".\""},
                                           BadLine{"step 1e400", "expected a number of seconds, found \"1e400\""}));

// A point a float cannot hold, or one no window could show, would be
// recorded as a line that no replay reads.
INSTANTIATE_TEST_SUITE_P(
    Points, BadScriptLine,
    ::testing::Values(
        BadLine{"tap 1e300 1e300", "expected a layout x within 31457280 of the canvas's centre, found \"1e300\""},
        BadLine{"tap 0 -31457281", "expected a layout y within 31457280 of the canvas's centre, found \"-31457281\""},
        BadLine{"press 0 4e7 0", "expected a layout x within 31457280 of the canvas's centre, found \"4e7\""},
        BadLine{"release 0 0 1e39", "expected a layout y within 31457280 of the canvas's centre, found \"1e39\""}));

// Text after a NUL would be lost to whatever reads the line on.
INSTANTIATE_TEST_SUITE_P(
    Nul, BadScriptLine,
    ::testing::Values(BadLine{std::string_view("run 1\0"
                                               "000",
                                               9),
                              "a NUL byte at column 6 (a script is text)"},
                      BadLine{std::string_view("step 0.5\0", 9), "a NUL byte at column 9 (a script is text)"},
                      BadLine{std::string_view("# note\0", 7), "a NUL byte at column 7 (a script is text)"}));

// A line may advance at most a day; more would keep the runner busy for ever,
// and a count of seconds past a long's range has no frames at all.
INSTANTIATE_TEST_SUITE_P(
    Bounds, BadScriptLine,
    ::testing::Values(BadLine{"run 86400.5", "expected at most a day (86400 seconds), found \"86400.5\""},
                      BadLine{"run 1e17", "expected at most a day (86400 seconds), found \"1e17\""},
                      BadLine{"run 1e300", "expected at most a day (86400 seconds), found \"1e300\""},
                      BadLine{"frames 5184001",
                              "expected at most a day of frames (5184000 at 60 frames a second), found \"5184001\""},
                      BadLine{"frames 9223372036854775807",
                              "expected at most a day of frames (5184000 at 60 frames a second), found "
                              "\"9223372036854775807\""},
                      BadLine{"frames 9223372036854775808",
                              "expected a whole number of frames, found \"9223372036854775808\""}));

}  // namespace
