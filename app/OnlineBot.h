// Plays whole online matches headless against another bot through a relay:
// `kelvora --headless --matches N --relay URL [--seed S]`. Each match is a
// quick match (so two bots started at once meet); the bot taps its own
// lanes at a player's pace, by script lines, with choices drawn from S.
//
// Output: one JSON line per match that started ({"match", "seed", "mode":
// "online", "room", "side", "result" ("won", "lost" or null), "words",
// "frames", "taps", "errors"}) and a summary line, as the offline bot's.
#pragma once

#include <iosfwd>
#include <utility>

#include "app/RunnerOptions.h"

namespace engine::net {
class Network;
}

class OnlineBot {
public:
    // The network must outlive the bot.
    OnlineBot(RunnerOptions options, int matches, engine::net::Network& network)
        : options_(std::move(options)), matches_(matches), network_(network) {}

    // kRunOk when every match started and ended with no failure logged.
    int run(std::ostream& out, std::ostream& err);

private:
    RunnerOptions options_;
    int matches_;
    engine::net::Network& network_;
};
