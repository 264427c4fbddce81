// Messages that echo outside input show it on a terminal as it is when it is
// text, and as \xNN for each byte that is not.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace {

struct Case {
    std::string_view text;
    std::string_view shown;
};

TEST(PrintableText, KeepsTextAndEscapesEveryOtherByte) {
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"plain words\twith a tab", "plain words\twith a tab"},
        // Two, three and four bytes, each at the edge of its range.
        {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x90\x91 \xf4\x8f\xbf\xbf",
         "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x90\x91 \xf4\x8f\xbf\xbf"},
        {"a\xff"
         "b",
         "a\\xffb"},
        {"cut \xe2\x80", "cut \\xe2\\x80"},
        {"\xe2\x80x", "\\xe2\\x80x"},
        // Overlong, a surrogate, past U+10FFFF, a lone continuation byte.
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"\x80", "\\x80"},
        {"nul\0after"sv, "nul\\x00after"},
        {"\x1b[31mred\r\n\x7f", "\\x1b[31mred\\x0d\\x0a\\x7f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::printable(c.text), c.shown) << engine::printable(c.shown);
    }
}

}  // namespace
