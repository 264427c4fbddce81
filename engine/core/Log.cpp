/*
 * Makes text fit for a terminal and sends it to standard error, or looks it up among captured
 * lines. The escaping walks the text from the front, taking off one plain byte, one whole UTF-8
 * sequence or one bad byte per round. Standard error gets the escaped form, while captured lines
 * are compared as they were stored.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

constexpr unsigned char kTab = 0x09;
constexpr unsigned char kFirstShown = 0x20;
constexpr unsigned char kDelete = 0x7f;
constexpr unsigned char kLastAscii = 0x7f;

bool isContinuation(unsigned char byte) {
    return (byte & 0xc0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0. The
// second byte's range also keeps out overlong forms, surrogates and code
// points past U+10FFFF.
std::size_t sequenceLength(std::string_view text) {
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After e0, a second byte of 80 to 9f would spell a code point below U+0800 in too many
        // bytes; after ed, a0 to bf would spell a surrogate.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut off by the end of the text is refused without
    // reading past it.
    if (text.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(i))) return 0;
    }
    return length;
}

void appendEscaped(std::string& out, unsigned char byte) {
    // Room for four characters, such as \x1b, and the terminating NUL.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
}

}  // namespace

void StderrLog::write(std::string_view line) {
    const std::string shown = printable(line);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fputc('\n', stderr);
}

bool CapturingLog::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        const bool plain = byte == kTab || (byte >= kFirstShown && byte < kDelete);
        // Length 0 means escape this byte alone and resume at the next: e2 82 41 becomes
        // \xe2\x82A.
        const std::size_t length = plain ? 1 : byte > kLastAscii ? sequenceLength(text) : 0;
        if (length == 0) {
            appendEscaped(out, byte);
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

}  // namespace engine
