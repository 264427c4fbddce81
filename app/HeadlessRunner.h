// Plays a script against the game scene with no window and no audio device.
#pragma once

#include <iosfwd>
#include <utility>

#include "app/RunnerOptions.h"

class HeadlessRunner {
public:
    explicit HeadlessRunner(RunnerOptions options) : options_(std::move(options)) {}

    // Reads the script line by line as it goes (so a script can come from a
    // pipe) and writes log and state lines to `out`, errors to `err`.
    int run(std::istream& script, std::ostream& out, std::ostream& err);

private:
    RunnerOptions options_;
};
