// The relay program itself on a free loopback port, with small WebSocket
// games of the test's own. Every wait has a deadline; the fixture stops the
// relay it started.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/net/Protocol.h"
#include "relay/RelayCore.h"
#include "support/RelayProcess.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = engine::net;
using namespace std::chrono_literals;

constexpr auto kWait = 5s;

// One game's connection: messages are read all the time into a queue, and
// the relay's pings are answered as they come, as a game does.
class TestGame {
public:
    explicit TestGame(std::uint16_t port) : socket_(io_) {
        bool connected = false;
        beast::error_code failure;
        const asio::ip::tcp::endpoint relay(asio::ip::make_address("127.0.0.1"), port);
        beast::get_lowest_layer(socket_).async_connect(relay, [&](beast::error_code error) {
            if (error) {
                failure = error;
                connected = true;
                return;
            }
            socket_.async_handshake("127.0.0.1:" + std::to_string(port), "/", [&](beast::error_code shook) {
                failure = shook;
                connected = true;
            });
        });
        runUntil(connected);
        EXPECT_TRUE(connected && !failure) << "no WebSocket to the relay: " << failure.message();
        if (connected && !failure) read();
    }

    void say(const net::Message& message) { sayText(net::encode(message)); }

    void sayText(std::string text) {
        bool written = false;
        socket_.text(true);
        socket_.async_write(asio::buffer(text), [&](beast::error_code, std::size_t) { written = true; });
        runUntil(written);
        EXPECT_TRUE(written);
    }

    // The next message that is not a ping, or nullopt when none came in time.
    std::optional<net::Message> next() { return next(false); }

    // Answers the relay's measuring pings: it starts no match before.
    void answerPings() {
        for (int answered = 0; answered < relay::RelayCore::kRoundTripSamples; ++answered) {
            const std::optional<net::Message> ping = next(true);
            ASSERT_TRUE(ping && std::holds_alternative<net::Ping>(*ping));
            say(net::Pong{std::get<net::Ping>(*ping).id});
        }
    }

private:
    std::optional<net::Message> next(bool pings) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!received_.empty()) {
                const std::string text = std::move(received_.front());
                received_.pop_front();
                const net::Decoded decoded = net::decode(text);
                EXPECT_TRUE(decoded.message.has_value()) << text;
                if (!decoded.message) return std::nullopt;
                const auto* ping = std::get_if<net::Ping>(&*decoded.message);
                if (ping != nullptr && !pings) {
                    say(net::Pong{ping->id});
                    continue;
                }
                return decoded.message;
            }
            if (closed_) return std::nullopt;
            io_.restart();
            io_.run_one_until(deadline);
        }
        return std::nullopt;
    }

public:
    template <class T>
    T expect() {
        const std::optional<net::Message> message = next();
        if (!message || !std::holds_alternative<T>(*message)) {
            ADD_FAILURE() << "expected " << T::kType << ", got " << (message ? net::encode(*message) : "nothing");
            return T{};
        }
        return std::get<T>(*message);
    }

    void pump() {
        io_.restart();
        io_.run_for(5ms);
    }

    // Whether the relay closed the connection in time, and with what reason.
    std::optional<std::string> closeReason() {
        runUntil(closed_);
        if (!closed_) return std::nullopt;
        return std::string(socket_.reason().reason.c_str());
    }

private:
    void read() {
        socket_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
            if (error) {
                closed_ = true;
                return;
            }
            received_.push_back(beast::buffers_to_string(buffer_.data()));
            buffer_.consume(buffer_.size());
            read();
        });
    }

    void runUntil(const bool& done) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            io_.restart();
            io_.run_one_until(deadline);
        }
    }

    asio::io_context io_;
    websocket::stream<beast::tcp_stream> socket_;
    beast::flat_buffer buffer_;
    std::deque<std::string> received_;
    bool closed_ = false;
};

class RelayProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string failure = relay_.start(extraArguments());
        ASSERT_EQ(failure, "");
        port_ = relay_.port();
    }

    virtual std::vector<std::string> extraArguments() const { return {}; }

    // SIGTERM, then the status the relay ended with, or -1 past the deadline.
    // The games keep reading meanwhile, so that they answer the relay's close.
    int terminate(const std::vector<TestGame*>& games) {
        kill(relay_.pid(), SIGTERM);
        return relay_.waitForExit(kWait, [&] {
            for (TestGame* game : games) game->pump();
        });
    }

    RelayProcess relay_;
    std::uint16_t port_ = 0;
};

void greet(TestGame& game) {
    game.say(net::Hello{KELVORA_VERSION});
    game.expect<net::Welcome>();
    game.answerPings();
}

struct Paired {
    std::string code;
    net::Start one;
    net::Start two;
};

// Both greet, one creates a room and the other joins it; both are started.
Paired pairAndStart(TestGame& one, TestGame& two) {
    greet(one);
    greet(two);
    one.say(net::Create{});
    Paired paired{one.expect<net::Room>().code, {}, {}};
    two.say(net::Join{paired.code});
    two.expect<net::Room>();
    paired.one = one.expect<net::Start>();
    paired.two = two.expect<net::Start>();
    return paired;
}

TEST_F(RelayProcessTest, TwoGamesPairByCodeGetOneSeedAndOppositeSidesAndTradeTapsAndEmoji) {
    TestGame one(port_);
    TestGame two(port_);
    greet(one);
    greet(two);
    one.say(net::Create{});
    const std::string code = one.expect<net::Room>().code;
    two.say(net::Join{code});
    EXPECT_EQ(two.expect<net::Room>().code, code);
    const auto first = one.expect<net::Start>();
    const auto second = two.expect<net::Start>();
    EXPECT_EQ(first.seed, second.seed);
    EXPECT_EQ(first.side, 1);
    EXPECT_EQ(second.side, 2);
    EXPECT_EQ(first.delay, second.delay);
    EXPECT_GE(first.delay, net::kMinInputDelay);

    one.say(net::Input{first.delay + 3, 2, 0});
    one.say(net::Frames{30, 0});
    EXPECT_EQ(two.expect<net::Input>(), (net::Input{first.delay + 3, 2, 1}));
    EXPECT_EQ(two.expect<net::Frames>(), (net::Frames{30, 1}));
    two.say(net::Emoji{3, 0});
    EXPECT_EQ(one.expect<net::Emoji>(), (net::Emoji{3, 2}));
}

TEST_F(RelayProcessTest, QuickPairsTheGameThatWaitedAsSideOne) {
    TestGame one(port_);
    TestGame two(port_);
    greet(one);
    greet(two);
    one.say(net::Quick{});
    one.expect<net::Room>();
    two.say(net::Quick{});
    two.expect<net::Room>();
    EXPECT_EQ(one.expect<net::Start>().side, 1);
    EXPECT_EQ(two.expect<net::Start>().side, 2);
}

TEST_F(RelayProcessTest, AGameOfAnotherVersionIsToldSoInWordsAndClosed) {
    TestGame game(port_);
    game.say(net::Hello{"0.0.1"});
    EXPECT_EQ(game.expect<net::Bye>().reason,
              std::string("This game is version 0.0.1; the relay speaks ") + KELVORA_VERSION + ". Update the game.");
    EXPECT_EQ(game.closeReason(), "version");
}

TEST_F(RelayProcessTest, SigtermClosesEveryGameWithAReason) {
    TestGame one(port_);
    TestGame two(port_);
    pairAndStart(one, two);
    EXPECT_EQ(terminate({&one, &two}), 0);
    for (TestGame* game : {&one, &two}) {
        EXPECT_EQ(game->expect<net::Bye>().code, net::Bye::kShutdown);
        EXPECT_EQ(game->closeReason(), "shutdown");
    }
}

TEST_F(RelayProcessTest, AGameWhoseConnectionDroppedComesBackToTheRoomsLogAndPlaysOn) {
    auto one = std::make_unique<TestGame>(port_);
    TestGame two(port_);
    const Paired match = pairAndStart(*one, two);
    one->say(net::Input{10, 2, 0});
    one->say(net::Frames{12, 0});
    two.expect<net::Input>();
    two.expect<net::Frames>();
    one.reset();  // the connection drops without a word
    two.say(net::Input{14, 1, 0});

    TestGame back(port_);
    greet(back);
    back.say(net::Rejoin{match.code, 1, match.one.key});
    EXPECT_EQ(back.expect<net::Room>().code, match.code);
    EXPECT_EQ(back.expect<net::Start>(), (net::Start{match.one.seed, 1, match.one.delay, 0, match.one.key}));
    EXPECT_EQ(back.expect<net::Input>(), (net::Input{10, 2, 1}));
    EXPECT_EQ(back.expect<net::Input>(), (net::Input{14, 1, 2}));
    EXPECT_EQ(back.expect<net::Frames>(), (net::Frames{12, 1}));
    EXPECT_EQ(back.expect<net::Frames>(), (net::Frames{0, 2})) << "a side that closed no frames yet says 0";
    back.say(net::Input{15, 3, 0});
    EXPECT_EQ(two.expect<net::Input>(), (net::Input{15, 3, 1}));
}

class JitteryRelayProcessTest : public RelayProcessTest {
protected:
    std::vector<std::string> extraArguments() const override { return {"--test-delay-ms", "0-30"}; }
};

TEST_F(JitteryRelayProcessTest, TapsHeldForRandomTimesArriveInTheOrderTheyWereSent) {
    TestGame one(port_);
    TestGame two(port_);
    const int delay = pairAndStart(one, two).one.delay;
    // Taps a fair game could make at the start: within the delay's reach.
    constexpr int kTaps = 40;
    const auto tap = [delay](int i) { return net::Input{delay + i % 10, i % 5, 0}; };
    for (int i = 0; i < kTaps; ++i) one.say(tap(i));
    for (int i = 0; i < kTaps; ++i) {
        net::Input relayed = tap(i);
        relayed.side = 1;
        EXPECT_EQ(two.expect<net::Input>(), relayed);
    }
}

}  // namespace
