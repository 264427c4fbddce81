// kelvora_relay_load: the relay's load bench, not a test. N rooms of two
// bots each (bench/relay/LoadBot.h) play on loopback against one relay, or
// two (the players of each room split across them), for a fixed time, and
// it prints the messages a second, the forward latency, and each relay's CPU
// and memory from /proc. bench/relay_load.sh starts the relays and runs it.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "bench/relay/LoadBot.h"
#include "bench/relay/ProcessFigures.h"
#include "engine/beast/WebSocketUrl.h"

namespace {

namespace asio = boost::asio;
using bench::Clock;
using bench::LoadBot;
using bench::LoadTally;
using bench::ProcessFigures;

// The bots did not all start, or some were closed during the run.
constexpr int kStatusFailed = 1;
// Also returned for a relay that cannot be resolved and a process that cannot be found.
constexpr int kStatusBadCommandLine = 2;
// Rooms being set up at once, over all threads: the handshake limit is per
// connection, and a thousand at once would queue past it.
constexpr int kRoomsInFlight = 64;
// Far shorter than a frame, so a frame starts close to the time it is due.
constexpr auto kTickEvery = std::chrono::milliseconds(1);
constexpr auto kSetupLimit = std::chrono::seconds(120);

struct Relay {
    asio::ip::tcp::endpoint endpoint;
    std::string host;  // for the handshake's Host
};

// The rooms one thread plays, on its own io_context: both bots of a room
// share it.
struct Shard {
    // Declared first and so destroyed last, after the timer and the sockets that use it.
    asio::io_context io;
    asio::steady_timer ticker{io};
    std::vector<std::unique_ptr<LoadBot>> bots;  // a room's creator, then its joiner
    LoadTally tally;
    // Moved on by the main thread before the shard's thread starts, and after that only by the
    // shard's own thread.
    std::size_t nextRoom = 0;
    int playing = 0;

    // Starts both bots of the next room; the joiner waits by itself until the creator has a code.
    // Does nothing once all rooms have been started.
    void startNextRoom() {
        if (nextRoom * 2 >= bots.size()) return;
        bots[nextRoom * 2]->start();
        bots[nextRoom * 2 + 1]->start();
        ++nextRoom;
    }

    // Runs the due frames of every bot, then arms the timer again. The wait counts from the end of
    // the work, so ticks come a little over a millisecond apart; LoadBot::tick() makes up for
    // lateness by running each frame that is due.
    void tick() {
        const auto now = Clock::now();
        for (const auto& bot : bots) bot->tick(now);
        ticker.expires_after(kTickEvery);
        ticker.async_wait([this](const boost::system::error_code& error) {
            if (!error) tick();
        });
    }
};

std::optional<Relay> relayAt(const std::string& url) {
    std::string error;
    const auto parsed = engine::WebSocketUrl::parse(url, error);
    if (!parsed || parsed->secure) {
        std::cerr << "relay_load: " << (parsed ? "the bench speaks ws:// only, not " + url : error) << '\n';
        return std::nullopt;
    }
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    boost::system::error_code failure;
    const auto found = resolver.resolve(parsed->host, parsed->port, failure);
    if (failure || found.empty()) {
        std::cerr << "relay_load: cannot find " << parsed->host << ": " << failure.message() << '\n';
        return std::nullopt;
    }
    return Relay{found.begin()->endpoint(), parsed->host + ":" + parsed->port};
}

// Two sockets a room, and the relay's end of them when it runs here.
void raiseFileLimit() {
    // 1000 rooms need 2000 sockets in this process, more than the soft limit of 1024 that is
    // common on Linux, so the soft limit is raised to the hard one.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

struct Options {
    std::vector<std::string> urls;
    std::vector<int> pids;
    int rooms = 1000;
    int seconds = 30;
    int warmup = 3;
    int threads = 2;
};

// Expects ascending samples in microseconds and picks one without interpolating: for 1000 samples,
// a share of 0.5 gives 499.5, cut to index 499. A sample of 1234 prints as 1.23 ms.
std::string percentile(std::vector<std::uint32_t>& sorted, double share) {
    if (sorted.empty()) return "-";
    const auto at = static_cast<std::size_t>(share * double(sorted.size() - 1));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", double(sorted[at]) / 1000.0);
    return text;
}

// Switches measuring on each shard's own thread, where the bots read the flag, so a plain bool is
// enough. The switch takes effect when that thread reaches the handler.
void post(std::vector<std::unique_ptr<Shard>>& shards, bool measuring) {
    for (auto& shard : shards) {
        asio::post(shard->io, [&tally = shard->tally, measuring] { tally.measuring = measuring; });
    }
}

}  // namespace

// Builds all rooms first, spread over the shards, and only then starts one thread per shard. The
// main thread waits until every bot plays, lets the warm-up pass, and measures between two
// switches of the tallies' flag. It reads the tallies' counts and samples only after joining the
// threads.
int main(int argc, char** argv) {
    CLI::App cli{"kelvora_relay_load: rooms of two bots each play against one relay or two, and the figures print."};
    Options options;
    cli.add_option("--url", options.urls, "A relay's ws:// address; a second splits each room's players")
        ->required()
        ->expected(1, 2);
    cli.add_option("--relay-pid", options.pids, "The relays' processes, for their CPU and memory (repeatable)");
    cli.add_option("--rooms", options.rooms, "Rooms of two bots (default: 1000)")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", options.seconds, "Measured play time (default: 30)")->check(CLI::PositiveNumber);
    cli.add_option("--warmup", options.warmup, "Play before measuring, in seconds (default: 3)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--threads", options.threads, "The bench's own threads (default: 2)")->check(CLI::Range(1, 64));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives here as an exception, but with exit code 0, and so counts
        // as success.
        return cli.exit(e) == 0 ? 0 : kStatusBadCommandLine;
    }
    std::vector<Relay> relays;
    for (const std::string& url : options.urls) {
        const auto relay = relayAt(url);
        if (!relay) return kStatusBadCommandLine;
        relays.push_back(*relay);
    }
    raiseFileLimit();

    // Taken before any bot connects, as the base for the memory per room.
    std::map<int, ProcessFigures> idle;
    for (const int pid : options.pids) {
        const auto figures = ProcessFigures::of(pid);
        if (!figures) {
            std::cerr << "relay_load: no process " << pid << '\n';
            return kStatusBadCommandLine;
        }
        idle[pid] = *figures;
    }

    // Held by pointer because an io_context cannot be moved, and because bots and callbacks keep
    // references into their shard.
    std::vector<std::unique_ptr<Shard>> shards;
    for (int i = 0; i < options.threads; ++i) shards.push_back(std::make_unique<Shard>());
    std::atomic<int> playing{0};
    for (int room = 0; room < options.rooms; ++room) {
        Shard& shard = *shards[std::size_t(room) % shards.size()];
        const Relay& creatorRelay = relays.front();
        // With one address this is the creator's relay too; with two, the players of every room
        // sit on different relays.
        const Relay& joinerRelay = relays.back();
        auto started = [&shard, &playing] {
            // This counter is atomic because all shards add to it and the main thread polls it;
            // the shard's own count stays on one thread.
            ++playing;
            // Two bots playing free a room's place for the next.
            if (++shard.playing % 2 == 0) shard.startNextRoom();
        };
        shard.bots.push_back(
            std::make_unique<LoadBot>(shard.io, creatorRelay.endpoint, creatorRelay.host, true, shard.tally, started));
        shard.bots.push_back(
            std::make_unique<LoadBot>(shard.io, joinerRelay.endpoint, joinerRelay.host, false, shard.tally, started));
        LoadBot& creator = *shard.bots[shard.bots.size() - 2];
        LoadBot& joiner = *shard.bots.back();
        // Both links are set before any bot starts, since joining and the latency samples rely on
        // them.
        creator.setPartner(&joiner);
        joiner.setPartner(&creator);
    }
    // Shared out in turn: two threads begin with 32 rooms each. With fewer than 64 rooms the
    // surplus calls do nothing.
    for (int i = 0; i < kRoomsInFlight; ++i) shards[std::size_t(i) % shards.size()]->startNextRoom();
    // Arms every timer before its thread starts, so that run() has work to wait for even in a
    // shard without rooms.
    for (auto& shard : shards) shard->tick();
    std::vector<std::thread> threads;
    for (auto& shard : shards) threads.emplace_back([&io = shard->io] { io.run(); });

    const auto setupStart = Clock::now();
    const int bots = options.rooms * 2;
    // Safe to call while the bots run, because the failure counts are atomic.
    const auto failures = [&shards] {
        int failed = 0;
        for (const auto& shard : shards) failed += shard->tally.failures;
        return failed;
    };
    // A bot closed while the rooms are made (a room code another relay does
    // not know, a relay that refuses) ends the bench at once.
    while (playing < bots && failures() == 0 && Clock::now() - setupStart < kSetupLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();
    // Asked again after the loop, so bots that started during the last sleep still count.
    const bool ready = playing == bots;
    if (ready) {
        std::this_thread::sleep_for(std::chrono::seconds(options.warmup));
        std::map<int, ProcessFigures> before;
        // Taken after the warm-up, so the CPU time of handshakes and room making stays out of the
        // result.
        for (const int pid : options.pids) before[pid] = ProcessFigures::of(pid).value_or(ProcessFigures{});
        const auto measureStart = Clock::now();
        post(shards, true);
        std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
        post(shards, false);
        // The real length of the window, which may exceed the seconds asked for; all rates are
        // divided by it.
        const double measured = std::chrono::duration<double>(Clock::now() - measureStart).count();
        std::map<int, ProcessFigures> after;
        for (const int pid : options.pids) after[pid] = ProcessFigures::of(pid).value_or(ProcessFigures{});
        // Posted behind the switch that ends measuring. Joining the threads then makes the
        // tallies' plain fields readable here.
        for (auto& shard : shards) asio::post(shard->io, [&io = shard->io] { io.stop(); });
        for (std::thread& thread : threads) thread.join();
        // Keeps the join at the end of main from joining these threads a second time, which would
        // throw.
        threads.clear();

        std::vector<std::uint32_t> latency;
        std::uint64_t sent = 0;
        std::uint64_t received = 0;
        for (auto& shard : shards) {
            latency.insert(latency.end(), shard->tally.latencyMicros.begin(), shard->tally.latencyMicros.end());
            sent += shard->tally.sent;
            received += shard->tally.received;
        }
        // The shards' samples were put one after another, and percentile() needs them in order.
        std::sort(latency.begin(), latency.end());
        std::printf("rooms %d (set up in %.1f s), relays %zu, bench threads %d, measured %.1f s\n", options.rooms,
                    setupSeconds, relays.size(), options.threads, measured);
        std::printf("messages: %.0f/s sent by the bots, %.0f/s received\n", double(sent) / measured,
                    double(received) / measured);
        std::printf("forward latency (frames, %zu samples): p50 %s, p99 %s, max %s\n", latency.size(),
                    percentile(latency, 0.5).c_str(), percentile(latency, 0.99).c_str(),
                    percentile(latency, 1.0).c_str());
        for (const int pid : options.pids) {
            // 45 CPU seconds used in a window of 30 seconds are 1.5 cores.
            const double cores = (after[pid].cpuSeconds - before[pid].cpuSeconds) / measured;
            // Growth since before the first connection: from 20000 KB to 60000 KB with 1000 rooms
            // is 40 KB a room.
            const double perRoom = double(after[pid].rssKb - idle[pid].rssKb) / double(options.rooms);
            std::printf(
                "relay %d: CPU %.2f cores, RSS idle %ld KB, with the rooms %ld KB, peak %ld KB, %.1f KB a room\n", pid,
                cores, idle[pid].rssKb, after[pid].rssKb, after[pid].peakRssKb, perRoom);
        }
    }
    int closed = 0;
    std::string firstReason;
    for (auto& shard : shards) {
        for (const auto& bot : shard->bots) {
            if (!bot->closeReason().empty() && closed++ == 0) firstReason = bot->closeReason();
        }
    }
    // Matters when the bots did not all start: the threads still run, and each bot is closed on
    // its own thread. After a measured run the contexts have already stopped, so these handlers
    // are queued but do not run.
    for (auto& shard : shards)
        asio::post(shard->io, [&shard] {
            for (const auto& bot : shard->bots) bot->close();
            shard->io.stop();
        });
    for (std::thread& thread : threads) thread.join();
    if (!ready) {
        std::cerr << "relay_load: only " << playing << " of " << bots << " bots started in " << setupSeconds << " s"
                  << (firstReason.empty() ? "" : "; the first closed said: " + firstReason) << '\n';
        return kStatusFailed;
    }
    // Figures already printed do not make the run a success: a single closed bot gives the failure
    // status.
    if (closed > 0) {
        std::printf("bots closed during the run: %d (the first: %s)\n", closed, firstReason.c_str());
        return kStatusFailed;
    }
    return 0;
}
