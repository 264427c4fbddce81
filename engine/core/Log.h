// The debug log: plain lines, one per call, no levels or timestamps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    virtual ~Log() = default;
    virtual void write(std::string_view line) = 0;
};

// Writes each line to standard error (the desktop and headless programs).
class StderrLog final : public Log {
public:
    void write(std::string_view line) override;
};

// Keeps every line, for tests.
class CapturingLog final : public Log {
public:
    void write(std::string_view line) override { lines_.emplace_back(line); }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// The text as a terminal can show it: valid UTF-8 and tabs as they are, and
// each byte of an invalid sequence or of a control character (a NUL, an
// escape, a carriage return, a new line) as \xNN. For messages that echo
// what came from outside: a file name, a script's word, a log line.
std::string printable(std::string_view text);

}  // namespace engine
