// A bot's log: it passes on the lines that report a failure (a hook's
// exception, a click that found no handler), counting them, and settings
// warnings, and drops the game's chatter.
#pragma once

#include <ostream>
#include <string_view>

#include "engine/core/Log.h"

class BotLog final : public engine::Log {
public:
    explicit BotLog(std::ostream& err) : err_(err) {}
    void write(std::string_view line) override {
        const bool failure = isFailure(line);
        if (failure) ++failures_;
        if (failure || line.rfind("settings: ", 0) == 0) err_ << "log " << engine::printable(line) << '\n' << std::flush;
    }
    int failures() const { return failures_; }

    // Log lines that report a failure; every one counts against the match.
    static bool isFailure(std::string_view line) {
        return line.rfind("error in ", 0) == 0 || line.rfind("click on ", 0) == 0;
    }

private:
    std::ostream& err_;
    int failures_ = 0;
};
