#include "app/ScriptCommand.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/core/Screen.h"

namespace {

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

[[noreturn]] void fail(int line, const std::string& what) {
    throw ScriptError("script line " + std::to_string(line) + ": " + what);
}

// Digits, with at most a minus sign, a decimal point and an exponent: a
// number reads the same wherever a script is played (no hexadecimal, no
// "inf", no locale's decimal comma, no plus sign, as std::from_chars reads
// the whole numbers).
bool isDecimal(std::string_view word) {
    std::size_t at = 0;
    const auto digits = [&word, &at] {
        const std::size_t from = at;
        while (at < word.size() && word[at] >= '0' && word[at] <= '9') ++at;
        return at - from;
    };
    if (at < word.size() && word[at] == '-') ++at;
    std::size_t mantissa = digits();
    if (at < word.size() && word[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
        if (digits() == 0) return false;
    }
    return at == word.size();
}

double number(const std::string& word, int line, const char* what) {
    const bool decimal = isDecimal(word);
    errno = 0;
    const double value = decimal ? std::strtod(word.c_str(), nullptr) : 0.0;
    if (!decimal || errno == ERANGE || !std::isfinite(value)) {
        fail(line, std::string("expected ") + what + ", found \"" + word + "\"");
    }
    return value;
}

std::int64_t whole(const std::string& word, int line, const char* what, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < min || value > max) {
        fail(line, std::string("expected ") + what + ", found \"" + word + "\"");
    }
    return value;
}

void arity(const std::vector<std::string>& w, std::size_t min, std::size_t max, int line, const char* usage) {
    if (w.size() - 1 < min || w.size() - 1 > max) fail(line, std::string("usage: ") + usage);
}

// A frame longer than a day is no frame a player made.
constexpr double kMaxStepSeconds = 24.0 * 60.0 * 60.0;
// The window's own bound (app/main.cpp's --size).
constexpr std::int64_t kMaxScreenPixels = 16384;

// The farthest from the canvas's centre a pointer can be, in layout units:
// the widest window there may be (kMaxScreenPixels across, one pixel tall)
// shows kCanvasHeight layout units in each pixel, and a pointer held down
// may go past the window's edge. Past that a point is a slip, and as a float
// it may not even be finite, which a recording could not replay.
constexpr double kMaxLayoutDistance = static_cast<double>(kMaxScreenPixels) * engine::kCanvasHeight;

float coordinate(const std::string& word, int line, const char* axis) {
    const std::string what = std::string("a layout ") + axis;
    const double value = number(word, line, what.c_str());
    if (std::abs(value) > kMaxLayoutDistance) {
        fail(line, "expected " + what + " within " + std::to_string(static_cast<std::int64_t>(kMaxLayoutDistance)) +
                       " of the canvas's centre, found \"" + word + "\"");
    }
    return static_cast<float>(value);
}

engine::Vec2 layoutPoint(const std::string& x, const std::string& y, int line) {
    return {coordinate(x, line, "x"), coordinate(y, line, "y")};
}

void pointerEvent(const std::vector<std::string>& w, int line, ScriptCommand& c) {
    c.pointer = static_cast<int>(whole(w[1], line, "a pointer id from 0", 0, std::numeric_limits<int>::max()));
    c.point = layoutPoint(w[2], w[3], line);
}

// The commands a recording is written in; false for any other name.
bool parseRecordingCommand(const std::vector<std::string>& w, int line, ScriptCommand& c) {
    const std::string& name = w[0];
    if (name == "step") {
        arity(w, 1, 1, line, "step SECONDS");
        c.kind = ScriptCommand::Kind::Step;
        c.seconds = number(w[1], line, "a number of seconds");
        if (c.seconds < 0.0 || c.seconds > kMaxStepSeconds) fail(line, "expected a frame of 0 to 86400 seconds");
    } else if (name == "press" || name == "release") {
        arity(w, 3, 3, line, name == "press" ? "press POINTER X Y" : "release POINTER X Y");
        c.kind = name == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Release;
        pointerEvent(w, line, c);
    } else if (name == "key") {
        arity(w, 1, 1, line, "key back|background");
        if (w[1] != "back" && w[1] != "background") {
            fail(line, "expected the key \"back\" or \"background\", found \"" + w[1] + "\"");
        }
        c.kind = ScriptCommand::Kind::Key;
        c.key = w[1] == "back" ? ScriptCommand::Key::back : ScriptCommand::Key::background;
    } else if (name == "screen") {
        arity(w, 2, 2, line, "screen WIDTH HEIGHT");
        c.kind = ScriptCommand::Kind::Screen;
        c.width = static_cast<int>(whole(w[1], line, "a width in pixels from 1", 1, kMaxScreenPixels));
        c.height = static_cast<int>(whole(w[2], line, "a height in pixels from 1", 1, kMaxScreenPixels));
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::optional<ScriptCommand> ScriptCommand::parse(std::string_view text, int line, int fps) {
    // Whatever reads the line would stop at the NUL and take the rest for
    // lost: `run 1\0000` would run one second.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        fail(line, "a NUL byte at column " + std::to_string(nul + 1) + " (a script is text)");
    }
    const std::vector<std::string> w = words(text);
    if (w.empty() || w[0][0] == '#') return std::nullopt;
    ScriptCommand c;
    c.line = line;
    const std::string& name = w[0];
    constexpr std::int64_t kMaxInt = std::numeric_limits<int>::max();
    if (name == "run" && w.size() == 2 && w[1] == "over") {
        c.kind = Kind::RunOver;
    } else if (name == "run") {
        arity(w, 1, 1, line, "run SECONDS | run over");
        c.kind = Kind::Run;
        c.seconds = number(w[1], line, "a number of seconds");
        if (c.seconds < 0.0) fail(line, "expected a number of seconds that is not negative");
        // Also keeps the count of frames it makes within a 64-bit count.
        if (c.seconds > kMaxSeconds) fail(line, "expected at most a day (86400 seconds), found \"" + w[1] + "\"");
    } else if (name == "sleep") {
        arity(w, 1, 1, line, "sleep SECONDS");
        c.kind = Kind::Sleep;
        c.seconds = number(w[1], line, "a number of seconds");
        if (c.seconds < 0.0 || c.seconds > 60.0) fail(line, "expected a number of seconds from 0 to 60");
    } else if (name == "frames") {
        arity(w, 1, 1, line, "frames N");
        c.kind = Kind::Frames;
        const std::int64_t maxFrames = static_cast<std::int64_t>(kMaxSeconds) * fps;
        c.frames = whole(w[1], line, "a whole number of frames", 0, std::numeric_limits<std::int64_t>::max());
        if (c.frames > maxFrames) {
            fail(line, "expected at most a day of frames (" + std::to_string(maxFrames) + " at " + std::to_string(fps) +
                           " frames a second), found \"" + w[1] + "\"");
        }
    } else if (name == "click") {
        arity(w, 1, 2, line, "click HANDLER [N]");
        c.kind = Kind::Click;
        c.handler = w[1];
        c.index = w.size() == 3 ? static_cast<int>(whole(w[2], line, "a button index from 0", 0, kMaxInt)) : 0;
    } else if (name == "lane") {
        // `lane N` taps this player's own side: side 1, or online the side
        // the relay gave.
        arity(w, 1, 2, line, "lane [SIDE] N");
        c.kind = Kind::Lane;
        c.side = w.size() == 3 ? static_cast<int>(whole(w[1], line, "side 1 or 2", 1, 2)) : ScriptCommand::kOwnSide;
        c.index = static_cast<int>(whole(w.back(), line, "a lane index from 0", 0, kMaxInt));
    } else if (name == "online") {
        arity(w, 2, 2, line, "online SEED SIDE");
        c.kind = Kind::Online;
        const auto [end, error] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), c.seed);
        if (error != std::errc() || end != w[1].data() + w[1].size()) {
            fail(line, "expected a seed from 0 to 18446744073709551615, found \"" + w[1] + "\"");
        }
        c.side = static_cast<int>(whole(w[2], line, "side 1 or 2", 1, 2));
    } else if (name == "tap-at") {
        arity(w, 3, 3, line, "tap-at FRAME SIDE LANE");
        c.kind = Kind::TapAt;
        c.frames = whole(w[1], line, "a frame from 0", 0, std::numeric_limits<std::int64_t>::max());
        c.side = static_cast<int>(whole(w[2], line, "side 1 or 2", 1, 2));
        c.index = static_cast<int>(whole(w[3], line, "a lane index from 0", 0, kMaxInt));
    } else if (name == "tap") {
        arity(w, 2, 2, line, "tap X Y");
        c.kind = Kind::Tap;
        c.point = layoutPoint(w[1], w[2], line);
    } else if (name == "back") {
        arity(w, 0, 0, line, "back");
        c.kind = Kind::Back;
    } else if (name == "background") {
        arity(w, 0, 0, line, "background");
        c.kind = Kind::Background;
    } else if (name == "state") {
        arity(w, 0, 0, line, "state");
        c.kind = Kind::State;
    } else if (name == "quit") {
        arity(w, 0, 0, line, "quit");
        c.kind = Kind::Quit;
    } else if (!parseRecordingCommand(w, line, c)) {
        fail(line, "unknown command \"" + name +
                       "\" (run, sleep, frames, click, lane, tap, back, background, state, quit; step, press, release, "
                       "key, screen)");
    }
    return c;
}
