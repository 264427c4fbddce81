// The native client's connection to the real relay program on a free
// loopback port, through the network the runners hand the world. Every wait
// is bounded by a deadline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/beast/BeastNetwork.h"
#include "engine/beast/BeastTransport.h"
#include "engine/net/Protocol.h"
#include "support/RelayProcess.h"

namespace {

namespace net = engine::net;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Status = net::Transport::Status;

// Runs the transport against a live relay process: the fixture starts one before each test, and
// connect() wraps a new transport in a Game. Tests send encoded messages and then pump through
// waitUntil, which is where received text is decoded and stored in heard, so a count changes only
// while a wait runs. The endings are read from status and closeReason: closed by the game, relay
// killed, relay shut down, nothing listening, address refused. This constant bounds one waitUntil
// call, not a whole test.
constexpr auto kDeadline = 5s;

// A connection with what it has handed over so far, decoded.
struct Game {
    std::unique_ptr<net::Transport> transport;
    std::vector<net::Message> heard;

    template <class T>
    int count() const {
        int found = 0;
        for (const net::Message& message : heard) found += std::holds_alternative<T>(message) ? 1 : 0;
        return found;
    }

    // Waits, as the headless runner does, until `done` or the deadline;
    // false past the deadline.
    bool waitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        // The condition is tested before the clock, so one met by the last batch still counts when
        // the deadline has just passed, and one that already holds returns without touching the
        // transport.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            transport->wait(100ms);
            for (const std::string& text : transport->receive()) {
                const net::Decoded decoded = net::decode(text);
                // Text that does not decode fails the test but does not end the loop; it is left
                // out of heard.
                EXPECT_TRUE(decoded.message.has_value()) << text;
                if (decoded.message) heard.push_back(*decoded.message);
            }
        }
        return true;
    }

    // Messages received on the way to the close still go into heard, which lets a caller count the
    // Bye afterwards.
    bool waitForClose() {
        return waitUntil([this] { return transport->status() == Status::Closed; });
    }
};

class BeastTransportTest : public ::testing::Test {
protected:
    // start() hands back an empty text on success; a fatal failure here keeps the test body from
    // running without a relay.
    void SetUp() override { ASSERT_EQ(relay_.start(), ""); }

    Game connect() { return Game{network_.connect(relay_.url()), {}}; }

    // Declared before the network, so it is destroyed after it; each Game is local to a test body
    // and goes before both.
    RelayProcess relay_;
    engine::BeastNetwork network_;
};

TEST_F(BeastTransportTest, AGreetingSentBeforeTheConnectionOpensIsWelcomedAndThePingsArrive) {
    Game game = connect();
    EXPECT_EQ(game.transport->status(), Status::Connecting);
    // No wait comes between connecting and this send, so the Welcome checked below shows that the
    // early text was kept and delivered.
    game.transport->send(net::encode(net::Hello{KELVORA_VERSION}));
    // Waiting for a Ping instead of the Welcome lets front() check the order too: the Welcome must
    // have come first.
    ASSERT_TRUE(game.waitUntil([&] { return game.count<net::Ping>() > 0; }));
    EXPECT_EQ(game.transport->status(), Status::Open);
    ASSERT_FALSE(game.heard.empty());
    ASSERT_TRUE(std::holds_alternative<net::Welcome>(game.heard.front()));
    EXPECT_EQ(std::get<net::Welcome>(game.heard.front()).version, KELVORA_VERSION);

    game.transport->close();
    EXPECT_EQ(game.transport->status(), Status::Closed);
    EXPECT_EQ(game.transport->closeReason(), net::Transport::kClosedByGame);
    game.transport->send(net::encode(net::Ping{1}));
    EXPECT_THAT(game.transport->receive(), ::testing::IsEmpty());
}

TEST_F(BeastTransportTest, ARelayKilledMidConnectionClosesItWithAReason) {
    Game game = connect();
    game.transport->send(net::encode(net::Hello{KELVORA_VERSION}));
    // The Welcome proves the connection is open, so the kill ends a working connection and not an
    // attempt to reach the relay.
    ASSERT_TRUE(game.waitUntil([&] { return game.count<net::Welcome>() > 0; }));
    relay_.kill();
    ASSERT_TRUE(game.waitForClose());
    EXPECT_THAT(game.transport->closeReason(), StartsWith("lost the connection to the relay at 127.0.0.1:"));
}

TEST_F(BeastTransportTest, ARelayThatShutsDownHandsOverItsByeThenClosesWithItsReason) {
    Game game = connect();
    game.transport->send(net::encode(net::Hello{KELVORA_VERSION}));
    ASSERT_TRUE(game.waitUntil([&] { return game.count<net::Welcome>() > 0; }));
    // A process can handle SIGTERM, so the relay gets to send its Bye and a close reason before it
    // exits.
    kill(relay_.pid(), SIGTERM);
    ASSERT_TRUE(game.waitForClose());
    EXPECT_EQ(game.count<net::Bye>(), 1);
    EXPECT_EQ(game.transport->closeReason(), "the relay closed the connection: shutdown");
}

TEST_F(BeastTransportTest, NothingListeningClosesItWithAReason) {
    // Taken while the relay runs, so the address names a port that was in use a moment ago and now
    // refuses.
    const std::string url = relay_.url();
    relay_.kill();
    Game game{network_.connect(url), {}};
    game.transport->send(net::encode(net::Hello{KELVORA_VERSION}));
    ASSERT_TRUE(game.waitForClose());
    EXPECT_THAT(game.transport->closeReason(), StartsWith("could not reach the relay at 127.0.0.1:"));
    EXPECT_THAT(game.transport->closeReason(), HasSubstr("refused"));
    EXPECT_TRUE(game.heard.empty());
}

TEST_F(BeastTransportTest, AnAddressItCannotOpenIsClosedAtOnceSayingWhy) {
    struct Case {
        std::string url;
        std::string reason;
    };
    // Ports 0 and 65536 lie just outside the two ends of the range, 80x has a digit prefix that
    // must not pass for port 80, and the last host lacks its closing bracket.
    const std::vector<Case> cases = {
        {"", "is not a relay address: it must start with ws://"},
        {"http://127.0.0.1:8081", "is not a relay address: it must start with ws://"},
        {"ws://", "it needs a host"},
        {"ws://127.0.0.1:0", "a port from 1 to 65535"},
        {"ws://127.0.0.1:65536/", "a port from 1 to 65535"},
        {"ws://127.0.0.1:80x", "a port from 1 to 65535"},
        {"ws://[::1/", "it needs a host"},
    };
    for (const Case& c : cases) {
        const auto transport = network_.connect(c.url);
        // There is no wait here: the refusal must already show when connect returns, on a
        // transport that can be asked for its reason.
        EXPECT_EQ(transport->status(), Status::Closed) << c.url;
        EXPECT_THAT(transport->closeReason(), HasSubstr(c.reason)) << c.url;
    }
}

}  // namespace
