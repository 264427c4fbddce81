// kelvora-relay: pairs two games in a room and carries their taps between
// them (relay/RelayServer.h), until SIGINT or SIGTERM. The limits an
// operator may want to move are flags; README.md says how to run it.
#include <charconv>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "engine/net/KernelEntropy.h"
#include "relay/RelayServer.h"

namespace {

constexpr int kStatusFailed = 1;
constexpr int kStatusBadCommandLine = 2;
// The test delay's ceiling: a delay of seconds is no test of anything.
constexpr int kMaxTestDelayMs = 10000;

// "A-B" in milliseconds, 0 <= A <= B <= kMaxTestDelayMs.
std::optional<relay::TestDelay> parseDelay(std::string_view text) {
    // The first dash splits the text, so "20-80" gives 20 and 80. A leading minus sign is itself
    // that dash and leaves nothing before it to parse.
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    relay::TestDelay delay;
    const char* end = text.data() + text.size();
    const auto low = std::from_chars(text.data(), text.data() + dash, delay.minMs);
    const auto high = std::from_chars(text.data() + dash + 1, end, delay.maxMs);
    // Each number must use up its whole side: "20-80ms" stops at the m and is refused. "5--3" does
    // parse, as 5 and -3, and falls to the order test.
    if (low.ec != std::errc() || low.ptr != text.data() + dash || high.ec != std::errc() || high.ptr != end ||
        dash == 0 || delay.minMs < 0 || delay.maxMs < delay.minMs || delay.maxMs > kMaxTestDelayMs) {
        return std::nullopt;
    }
    return delay;
}

// Runs the relay to its end and returns the exit status. Host and scheme are taken before options
// is moved into the server, because the line printed later still needs them.
int serve(relay::RelayOptions options) {
    const std::string host = options.host;
    const char* scheme = options.tls ? "wss://" : "ws://";
    // Declared before the server, whose callback holds a reference to it: locals are destroyed in
    // reverse order, so the entropy source outlives its user.
    engine::net::KernelEntropy entropy;
    relay::RelayServer server(std::move(options), [&entropy] { return entropy.draw32(); });
    // An empty string from listen means success. The port printed below is asked of the server,
    // not of the options, since --port 0 takes any free one.
    if (const std::string error = server.listen(); !error.empty()) {
        std::cerr << "relay: " << error << '\n';
        return kStatusFailed;
    }
    // The one line a script waits for before it connects.
    std::cout << "relay: listening on " << scheme << host << ':' << server.port() << std::endl;
    server.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"kelvora-relay: pairs two Kelvora games in a room and carries their taps between them."};
    relay::RelayOptions options;
    std::string delay;
    relay::TlsFiles tls;
    // Parsed as plain whole seconds and turned into durations after the parse. Starting from the
    // RelayLimits values keeps those when the flags are absent.
    int handshake = static_cast<int>(relay::RelayLimits::kHandshake.count());
    int idle = static_cast<int>(relay::RelayLimits::kIdle.count());
    cli.add_option("--host", options.host, "Address or name to listen on (default: 127.0.0.1)");
    cli.add_option("--port", options.port, "Port to listen on, 0 for any free one (default: 8081)");
    relay::RelayLimits& limits = options.limits;
    cli.set_version_flag("--version", std::string("kelvora-relay ") + KELVORA_VERSION);
    cli.add_option("--max-connections-per-address", limits.connectionsPerAddress,
                   "Connections one address may hold at once (default: 8)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--messages-per-second", limits.messagesPerSecond,
                   "Messages a game may send in a second, 0 for no limit (default: 120)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--handshake-seconds", handshake, "Time a connection has to finish its handshake (default: 5)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--idle-seconds", idle, "Silence that closes a game; the relay pings at half (default: 30)")
        ->check(CLI::Range(2, 3600));
    cli.add_option("--allow-origin", limits.allowedOrigins,
                   "A site whose pages may connect (repeatable); others are refused. Default: any")
        ->type_name("ORIGIN");
    auto* certificate =
        cli.add_option("--tls-cert", tls.certificate, "PEM certificate chain: serve wss:// and https (with --tls-key)")
            ->type_name("FILE");
    auto* key = cli.add_option("--tls-key", tls.key, "PEM private key of --tls-cert")->type_name("FILE");
    // Each flag requires the other, so giving just one fails the parse, and the later test of the
    // certificate alone is enough.
    certificate->needs(key);
    key->needs(certificate);
    cli.add_option("--nats", options.nats,
                   "Share rooms with the other relays of this NATS server (JetStream on), nats://HOST:PORT. "
                   "Default: rooms in this process's memory")
        ->type_name("URL");
    cli.add_option("--test-delay-ms", delay, "For tests only: hold each message to a game for a random A to B ms")
        ->type_name("A-B");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version also arrive here as exceptions; exit prints their text and returns
        // 0. Other parse errors have various codes in the library, folded here into status 2.
        return cli.exit(e) == 0 ? 0 : kStatusBadCommandLine;
    }
    if (!tls.certificate.empty()) options.tls = tls;
    limits.handshake = std::chrono::seconds(handshake);
    limits.idle = std::chrono::seconds(idle);
    if (!delay.empty()) {
        // Text that does not parse stops the program here, before any port is opened.
        options.testDelay = parseDelay(delay);
        if (!options.testDelay) {
            std::cerr << "relay: --test-delay-ms takes A-B, whole milliseconds with 0 <= A <= B <= " << kMaxTestDelayMs
                      << ", not " << delay << '\n';
            return kStatusBadCommandLine;
        }
    }
    // A standard exception from setting up or running the server becomes one line on stderr and
    // status 1, instead of ending the process through std::terminate.
    try {
        return serve(std::move(options));
    } catch (const std::exception& e) {
        std::cerr << "relay: " << e.what() << '\n';
        return kStatusFailed;
    }
}
