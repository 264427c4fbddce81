// Plays a script against the game scene with no window and no audio device.
#pragma once

#include <iosfwd>
#include <utility>

#include "app/RunnerOptions.h"

namespace engine::net {
class Network;
}

class HeadlessRunner {
public:
    // The network, when given, outlives the runner; none: the world has none
    // (this file is built for the web's tests too, which choose no backend).
    explicit HeadlessRunner(RunnerOptions options, engine::net::Network* network = nullptr)
        : options_(std::move(options)), network_(network) {}

    // Reads the script line by line as it goes (so a script can come from a
    // pipe) and writes log and state lines to `out`, errors to `err`.
    int run(std::istream& script, std::ostream& out, std::ostream& err);

private:
    RunnerOptions options_;
    engine::net::Network* network_;
};
