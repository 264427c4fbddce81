// The relay program itself on a free loopback port, with small WebSocket
// games of the test's own. Every wait has a deadline; the fixture stops the
// relay it started.
#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/net/Protocol.h"
#include "relay/RelayCore.h"
#include "support/ChildProcess.h"
#include "support/RelayProcess.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = engine::net;
using namespace std::chrono_literals;

// Starts the relay as a child process and plays against it over loopback sockets, checking
// pairing, rejoining, shutdown, health answers and the limits on bad clients. A TestGame has no
// thread of its own: its reads, and its answers to pings, advance only while one of its methods
// runs its io_context. The fixture starts a relay for each test, and greet and pairAndStart bring
// games to a started match before the test's own part begins. The limit cases use a LimitBench
// instead, whose own match is pumped while a bad client waits to be closed. kWait bounds the waits
// on both sides.
constexpr auto kWait = 5s;

// One game's connection: messages are read all the time into a queue, and
// the relay's pings are answered as they come, as a game does.
class TestGame {
public:
    // With an origin, the handshake names it, as a page's does.
    explicit TestGame(std::uint16_t port, const std::string& origin = {}) : socket_(io_) {
        if (!origin.empty()) {
            // The decorator runs when the handshake request is built, so it has to be set before
            // async_handshake starts.
            socket_.set_option(websocket::stream_base::decorator(
                [origin](websocket::request_type& request) { request.set(beast::http::field::origin, origin); }));
        }
        // This means the attempt has ended, not that it worked: a refused connect sets it too, so
        // that runUntil returns at once instead of using up the deadline. The outcome itself is in
        // `failure`.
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
        // Starts the read loop, which then keeps itself going. It can begin only once the
        // handshake is through, since a stream that is not open cannot be read.
        if (connected && !failure) read();
    }

    void say(const net::Message& message) { sayText(net::encode(message)); }

    void sayText(std::string text) {
        bool written = false;
        socket_.text(true);
        // The buffer only points at `text`, so the method waits for the write before its copy goes
        // away. The wait also keeps writes from overlapping, as Beast allows one at a time. A
        // failed write counts as written: a game that talks on after the relay closed it does not
        // fail here, and its close reason is checked elsewhere.
        socket_.async_write(asio::buffer(text), [&](beast::error_code, std::size_t) { written = true; });
        runUntil(written);
        EXPECT_TRUE(written);
    }

    // The next message that is not a ping, or nullopt when none came in time.
    std::optional<net::Message> next() { return next(false); }

    // Answers the relay's measuring pings: it starts no match before.
    void answerPings() {
        // Each turn takes the very next message, so anything but a ping fails the test. Pings must
        // reach this loop unanswered: one answered elsewhere would leave it waiting for a sample
        // too many.
        for (int answered = 0; answered < relay::RelayCore::kRoundTripSamples; ++answered) {
            const std::optional<net::Message> ping = next(true);
            ASSERT_TRUE(ping && std::holds_alternative<net::Ping>(*ping));
            say(net::Pong{std::get<net::Ping>(*ping).id});
        }
    }

private:
    // With `pings` set, a ping is handed to the caller; otherwise it is answered here and the
    // search goes on under the same deadline.
    std::optional<net::Message> next(bool pings) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!received_.empty()) {
                const std::string text = std::move(received_.front());
                // The text leaves the queue before any answer is sent, because say runs the
                // connection and the read handler may add to the queue meanwhile.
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
            // Looked at only once the queue is empty, so what arrived before the close can still
            // be read after it. The shutdown test relies on this to find its bye once the relay
            // has exited.
            if (closed_) return std::nullopt;
            // An io_context that ran out of work stays stopped, and later runs would return at
            // once without this. Running one handler at a time lets the loop look at the queue as
            // soon as something came in.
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
            // The failure is not fatal, as a function that returns a value cannot use ASSERT. The
            // caller goes on with a default T, so one missing message may bring further failures
            // after it.
            ADD_FAILURE() << "expected " << T::kType << ", got " << (message ? net::encode(*message) : "nothing");
            return T{};
        }
        return std::get<T>(*message);
    }

    // Runs the connection a moment; the relay's pings are answered unless
    // the game plays dead.
    void pump(bool answer = true) {
        io_.restart();
        io_.run_for(5ms);
        if (!answer) return;
        // The ids are gathered first and answered after the erase: say runs the read handler,
        // which may push onto received_, and that must not happen while erase_if walks it. Other
        // messages stay queued in their order for a later expect.
        std::vector<std::uint64_t> pings;
        std::erase_if(received_, [&pings](const std::string& text) {
            const net::Decoded decoded = net::decode(text);
            const auto* ping = decoded.message ? std::get_if<net::Ping>(&*decoded.message) : nullptr;
            if (ping != nullptr) pings.push_back(ping->id);
            return ping != nullptr;
        });
        for (const std::uint64_t id : pings) say(net::Pong{id});
    }

    bool isClosed() const { return closed_; }
    std::uint16_t closeCode() { return socket_.reason().code; }

    // Whether the relay closed the connection in time, and with what reason.
    std::optional<std::string> closeReason() {
        runUntil(closed_);
        if (!closed_) return std::nullopt;
        // Empty when the connection ended without a close frame, since any read error sets
        // closed_. nullopt is kept for a connection still open at the deadline.
        return std::string(socket_.reason().reason.c_str());
    }

private:
    void read() {
        // Each completed read brings one whole message and starts the next read; an error ends the
        // loop for good. A read has to be pending for the relay's close to be noticed, and Beast
        // answers the close frame from within it.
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

    // `done` is a reference because the handlers run inside this loop set the flag; a copy would
    // never change and each wait would last the full deadline.
    void runUntil(const bool& done) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            io_.restart();
            io_.run_one_until(deadline);
        }
    }

    // Declared before socket_, which is built on it and must be destroyed first.
    asio::io_context io_;
    websocket::stream<beast::tcp_stream> socket_;
    beast::flat_buffer buffer_;
    std::deque<std::string> received_;
    bool closed_ = false;
};

class RelayProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called from SetUp and not from a constructor, so a derived fixture's extraArguments is
        // the one used. When the start fails, the ASSERT below keeps the test body from running.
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

// Uses the version the tests were built with, as the relay turns away another. After it the relay
// has its round-trip samples, so a match can start as soon as the game is paired.
void greet(TestGame& game) {
    game.say(net::Hello{KELVORA_VERSION});
    game.expect<net::Welcome>();
    game.answerPings();
}

// Each game keeps its own Start because the side differs. The key in it, with the code and the
// side, is what a Rejoin has to name.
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
    // The creator's Room gives the code the other game joins with, so it has to be read before the
    // Join. The creator becomes side 1.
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

    // Games send side 0 and the relay fills in the sender's: {delay + 3, 2, 0} from side 1 arrives
    // as {delay + 3, 2, 1}, and side 2's emoji {3, 0} arrives as {3, 2}.
    one.say(net::Input{first.delay + 3, 2, 0});
    one.say(net::Frames{first.delay + 3, 0});
    EXPECT_EQ(two.expect<net::Input>(), (net::Input{first.delay + 3, 2, 1}));
    EXPECT_EQ(two.expect<net::Frames>(), (net::Frames{first.delay + 3, 1}));
    two.say(net::Emoji{3, 0});
    EXPECT_EQ(one.expect<net::Emoji>(), (net::Emoji{3, 2}));
}

TEST_F(RelayProcessTest, QuickPairsTheGameThatWaitedAsSideOne) {
    TestGame one(port_);
    TestGame two(port_);
    greet(one);
    greet(two);
    one.say(net::Quick{});
    // Waiting for the Room makes sure the relay has taken this game's request before the other
    // asks; otherwise either could be the one that waited.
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
        // The relay has ended by now. The bye was queued while terminate pumped the games, which
        // takes out pings alone.
        const auto bye = game->expect<net::Bye>();
        EXPECT_EQ(bye.code, net::Bye::kShutdown);
        EXPECT_EQ(bye.reason, "The server is restarting.");
        EXPECT_EQ(game->closeReason(), "shutdown");
        EXPECT_EQ(game->closeCode(), websocket::close_code::going_away);
    }
}

TEST_F(RelayProcessTest, AGameWhoseConnectionDroppedComesBackToTheRoomsLogAndPlaysOn) {
    auto one = std::make_unique<TestGame>(port_);
    TestGame two(port_);
    const Paired match = pairAndStart(*one, two);
    one->say(net::Input{10, 2, 0});
    one->say(net::Frames{12, 0});
    // Seeing both messages arrive proves the relay handled them before the connection is dropped,
    // so they are sure to be in the log the game comes back to.
    two.expect<net::Input>();
    two.expect<net::Frames>();
    one.reset();  // the connection drops without a word
    two.say(net::Input{14, 1, 0});

    TestGame back(port_);
    greet(back);
    back.say(net::Rejoin{match.code, 1, match.one.key});
    EXPECT_EQ(back.expect<net::Room>().code, match.code);
    EXPECT_EQ(back.expect<net::Start>(), (net::Start{match.one.seed, 1, match.one.delay, 0, match.one.key}));
    // The replay brings the taps of both sides, the game's own included, with their sides filled
    // in: frame 10 from side 1, then frame 14, tapped by side 2 while the other was away. How far
    // each side closed its frames follows after the taps.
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
    // Tap 13 is frame delay + 3, lane 3. Neighbours always differ in frame and lane, so two that
    // changed places would not compare equal. All forty are sent before any is read, which leaves
    // many held at the same time.
    const auto tap = [delay](int i) { return net::Input{delay + i % 10, i % 5, 0}; };
    for (int i = 0; i < kTaps; ++i) one.say(tap(i));
    for (int i = 0; i < kTaps; ++i) {
        net::Input relayed = tap(i);
        relayed.side = 1;
        EXPECT_EQ(two.expect<net::Input>(), relayed);
    }
}

class QuickCloseRelayProcessTest : public RelayProcessTest {
protected:
    std::vector<std::string> extraArguments() const override { return {"--handshake-seconds", "1"}; }
};

TEST_F(QuickCloseRelayProcessTest, AGameThatTalksIntoTheCloseAndHoldsItsSocketOpenLetsTheRelayEndCleanly) {
    asio::io_context io;
    // A bare stream instead of a TestGame, whose running read would answer the relay's close by
    // itself. Here nothing reads, so the test decides when and how the close is answered.
    websocket::stream<beast::tcp_stream> socket(io);
    beast::error_code error;
    beast::get_lowest_layer(socket).connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), error);
    if (!error) socket.handshake("127.0.0.1:" + std::to_string(port_), "/", error);
    ASSERT_FALSE(error) << error.message();
    socket.write(asio::buffer(net::encode(net::Hello{KELVORA_VERSION})), error);
    kill(relay_.pid(), SIGTERM);
    // The relay's bye and close are on their way; a message sent now comes
    // in while its close waits for the game's. The game answers the close
    // (a bare close frame) but keeps its socket open past the close's time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    socket.write(asio::buffer(net::encode(net::Ping{1})), error);
    const std::array<unsigned char, 6> closeFrame{0x88, 0x80, 0, 0, 0, 0};
    // Written to the TCP socket beneath the WebSocket stream, so that Beast does not run a close
    // handshake of its own. The socket stays open until the test returns, after the relay's exit
    // has been checked.
    asio::write(beast::get_lowest_layer(socket).socket(), asio::buffer(closeFrame), error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(relay_.waitForExit(kWait, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }), 0);
}

// A plain HTTP GET on the relay's port: the status and the body, or 0
// when no answer came in time.
std::pair<unsigned, std::string> httpGet(std::uint16_t port, const std::string& target) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(kWait);
    beast::error_code error;
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
    if (error) return {0, error.message()};
    beast::http::request<beast::http::empty_body> request(beast::http::verb::get, target, 11);
    request.set(beast::http::field::host, "127.0.0.1");
    beast::http::write(stream, request, error);
    beast::flat_buffer buffer;
    beast::http::response<beast::http::string_body> response;
    // An error from the write skips the read and falls through to the one check below, which
    // returns 0, no real HTTP status, with the error's text as the body.
    if (!error) beast::http::read(stream, buffer, response, error);
    if (error) return {0, error.message()};
    return {response.result_int(), response.body()};
}

TEST_F(RelayProcessTest, HealthzOnTheRelaysOwnPortAnswersWithTheRoomCount) {
    EXPECT_EQ(httpGet(port_, "/healthz"), (std::pair<unsigned, std::string>{200, "{\"status\":\"ok\",\"rooms\":0}\n"}));
    TestGame one(port_);
    TestGame two(port_);
    pairAndStart(one, two);
    EXPECT_EQ(httpGet(port_, "/healthz").second, "{\"status\":\"ok\",\"rooms\":1}\n");
    EXPECT_EQ(httpGet(port_, "/").first, 404u);
    one.say(net::Input{10, 1, 0});
    EXPECT_EQ(two.expect<net::Input>(), (net::Input{10, 1, 1})) << "the games play on meanwhile";
}

TEST(RelayProgramTest, VersionAndHelpSayWhatTheyShouldAndEnd) {
    ChildProcess version;
    ASSERT_TRUE(version.start({KELVORA_RELAY_BINARY, "--version"}));
    EXPECT_EQ(version.readAll(kWait), std::vector<std::string>{std::string("kelvora-relay ") + KELVORA_VERSION});
    EXPECT_EQ(version.waitForExit(kWait), 0);

    ChildProcess help;
    ASSERT_TRUE(help.start({KELVORA_RELAY_BINARY, "--help"}));
    std::string text;
    for (const std::string& line : help.readAll(kWait)) text += line + "\n";
    EXPECT_EQ(help.waitForExit(kWait), 0);
    // Only the presence of each flag is checked, so the help's wording may change freely. A new
    // flag is not covered until it is added here.
    for (const char* flag : {"--port", "--host", "--version", "--max-connections-per-address", "--messages-per-second",
                             "--handshake-seconds", "--idle-seconds", "--allow-origin"}) {
        EXPECT_NE(text.find(flag), std::string::npos) << flag << " is not in:\n" << text;
    }
}

// ----- Limits ---------------------------------------------------------------------

constexpr const char* kOurSite = "https://kelvora.example";
// The bench's match takes two of these, and the cases that are not about this limit hold at most
// two more at once, so they stay below it.
constexpr int kMaxConnections = 6;

// A relay with its times cut short, and a match in one room that must play
// on whatever another client does.
class LimitBench {
public:
    LimitBench() {
        const std::string failure =
            relay_.start({"--handshake-seconds", "1", "--idle-seconds", "2", "--max-connections-per-address",
                          std::to_string(kMaxConnections), "--allow-origin", kOurSite});
        EXPECT_EQ(failure, "");
        one_ = std::make_unique<TestGame>(relay_.port());
        two_ = std::make_unique<TestGame>(relay_.port());
        // Taps count on from the input delay: expectPlaysOn adds one first, so its first tap is
        // for frame delay + 1.
        tapFrame_ = pairAndStart(*one_, *two_).one.delay;
    }

    std::uint16_t port() const { return relay_.port(); }
    void pump() {
        one_->pump();
        two_->pump();
    }

    // Until `closed` holds, the match's games answer the relay meanwhile.
    template <class Closed>
    bool waitWhilePlaying(Closed closed) {
        // The match has to be pumped because the relay closes silent games after two seconds here.
        // `closed` is called every round and may do work of its own, such as pumping the bad
        // client. It is asked once more at the end, so a close seen in the last round still
        // counts.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (!closed() && std::chrono::steady_clock::now() < deadline) pump();
        return closed();
    }

    // The bad game's close reason once the relay closed it, or none in time.
    std::optional<std::string> closed(TestGame& bad, bool answersPings = true) {
        if (!waitWhilePlaying([&] {
                bad.pump(answersPings);
                return bad.isClosed();
            })) {
            return std::nullopt;
        }
        // Returns without waiting, as the connection is known to be closed. Calling closeReason
        // alone would run only the bad client and leave the match's pings unanswered.
        return bad.closeReason();
    }

    // A tap and the frames each way arrive as they were sent.
    void expectPlaysOn() {
        // Moves on a frame with each call, since both sides close the frame they just played and a
        // later tap must lie past it.
        ++tapFrame_;
        one_->say(net::Input{tapFrame_, 1, 0});
        one_->say(net::Frames{tapFrame_, 0});
        two_->say(net::Frames{tapFrame_, 0});
        EXPECT_EQ(two_->expect<net::Input>(), (net::Input{tapFrame_, 1, 1}));
        EXPECT_EQ(two_->expect<net::Frames>(), (net::Frames{tapFrame_, 1}));
        EXPECT_EQ(one_->expect<net::Frames>(), (net::Frames{tapFrame_, 2}));
    }

private:
    // Declared first so that it is destroyed last: the games go before the relay they are
    // connected to.
    RelayProcess relay_;
    std::unique_ptr<TestGame> one_;
    std::unique_ptr<TestGame> two_;
    std::int64_t tapFrame_ = 0;
};

// A started match of two bad clients' own in which the first breaks the
// rules with `tap`; its opponent wins by forfeit.
std::optional<std::string> cheat(LimitBench& bench, const std::function<net::Input(const net::Start&)>& tap) {
    TestGame cheater(bench.port());
    TestGame opponent(bench.port());
    // The cheater creates the room and so is side 1, which makes a tap marked side 2 one on its
    // opponent's lanes.
    const Paired match = pairAndStart(cheater, opponent);
    cheater.say(tap(match.one));
    const std::optional<std::string> reason = bench.closed(cheater);
    const auto bye = opponent.expect<net::Bye>();
    EXPECT_EQ(bye.code, net::Bye::kForfeit);
    EXPECT_NE(bye.reason.find("you win by forfeit"), std::string::npos) << bye.reason;
    return reason;
}

// A code of 0 leaves the close code unchecked. The cheat cases need that, because cheat returns
// the reason alone and its connection is gone by then.
struct LimitCase {
    const char* name;
    std::function<std::optional<std::string>(LimitBench&)> misbehave;  // the bad client's close reason
    std::string reason;
    std::uint16_t code;  // of the WebSocket close (none for a handshake never finished)
};

TEST(RelayLimitsTest, EachBadClientIsClosedWithItsReasonWhileAMatchInAnotherRoomPlaysOn) {
    std::uint16_t code = 0;
    const auto keepCode = [&code](TestGame& bad, std::optional<std::string> reason) {
        // Read here because the code lives in the bad client's socket, which is gone when the case
        // returns. The reason, passed as an argument, is worked out first, so the close has
        // already happened.
        if (reason) code = bad.closeCode();
        return reason;
    };
    const std::vector<LimitCase> cases = {
        {"a message over 512 bytes",
         [&](LimitBench& bench) {
             TestGame bad(bench.port());
             greet(bad);
             bad.sayText(std::string(600, ' '));
             return keepCode(bad, bench.closed(bad));
         },
         "too_long", websocket::close_code::too_big},
        {"a flood of messages",
         [&](LimitBench& bench) {
             TestGame bad(bench.port());
             greet(bad);
             // The bench does not set --messages-per-second, so the relay's default limit applies.
             // The relay may close the game before the last ping, and say lets such writes fail.
             for (std::uint64_t id = 1; id <= 130; ++id) bad.say(net::Ping{id});
             return keepCode(bad, bench.closed(bad));
         },
         "flood", websocket::close_code::policy_error},
        {"a tap on the other side's lanes",
         [](LimitBench& bench) {
             // Each cheat breaks one rule only: this one has a fair frame and lane but the wrong
             // side, the next a frame 100 past the delay, the third lane 5, where the lanes played
             // elsewhere run from 0 to 4.
             return cheat(bench, [](const net::Start& start) { return net::Input{start.delay + 1, 1, 2}; });
         },
         "cheat", 0},
        {"a tap for a frame far ahead",
         [](LimitBench& bench) {
             return cheat(bench, [](const net::Start& start) { return net::Input{start.delay + 100, 1, 0}; });
         },
         "cheat", 0},
        {"a tap for a lane that does not exist",
         [](LimitBench& bench) {
             return cheat(bench, [](const net::Start& start) { return net::Input{start.delay + 1, 5, 0}; });
         },
         "cheat", 0},
        {"a handshake never finished",
         [](LimitBench& bench) -> std::optional<std::string> {
             asio::io_context io;
             asio::ip::tcp::socket raw(io);
             raw.connect({asio::ip::make_address("127.0.0.1"), bench.port()});
             bool ended = false;
             char byte = 0;
             // Nothing is ever sent on this connection, and any end of the read counts, an error
             // included, as that is how the relay's hanging up shows.
             raw.async_read_some(asio::buffer(&byte, 1), [&ended](beast::error_code, std::size_t) { ended = true; });
             if (!bench.waitWhilePlaying([&] {
                     io.run_for(5ms);
                     return ended;
                 })) {
                 return std::nullopt;
             }
             // An empty reason rather than nullopt, which stands for a connection the relay never
             // ended and would not match the expected text.
             return "";
         },
         "", 0},
        {"a game that falls silent",
         [&](LimitBench& bench) {
             TestGame bad(bench.port());
             greet(bad);
             // The game goes on reading but leaves the pings unanswered, so it is silent while its
             // connection stays up.
             return keepCode(bad, bench.closed(bad, false));
         },
         "idle", websocket::close_code::policy_error},
        {"a page of another site",
         [&](LimitBench& bench) {
             // A game naming the allowed site has to get through its greeting, which shows that
             // the relay tells origins apart and does not refuse every one. The other site's
             // handshake succeeds as well; the refusal comes as a close after it.
             TestGame ours(bench.port(), kOurSite);
             greet(ours);
             TestGame bad(bench.port(), "https://elsewhere.example");
             return keepCode(bad, bench.closed(bad));
         },
         "origin", websocket::close_code::policy_error},
        {"too many connections from one address",
         [&](LimitBench& bench) {
             std::vector<std::unique_ptr<TestGame>> held;
             // The match's two games count too.
             for (int i = 2; i < kMaxConnections; ++i) {
                 held.push_back(std::make_unique<TestGame>(bench.port()));
                 greet(*held.back());
             }
             TestGame bad(bench.port());
             return keepCode(bad, bench.closed(bad));
         },
         "too_many", websocket::close_code::try_again_later},
        {"room codes guessed wrong",
         [&](LimitBench& bench) {
             // Wrong guesses add up over connections from one address. Each of the first
             // kWrongCodes - 1 is closed for the missing room, the last one for guessing, and the
             // connection after that is refused before it says anything. Each guesser is gone at
             // the end of its turn, so the connection limit is not reached.
             for (int guess = 1; guess < relay::RelayLimits::kWrongCodes; ++guess) {
                 TestGame guesser(bench.port());
                 greet(guesser);
                 guesser.say(net::Join{"222222"});
                 EXPECT_EQ(bench.closed(guesser), net::Bye::kNoRoom) << "guess " << guess;
             }
             TestGame last(bench.port());
             greet(last);
             last.say(net::Join{"222222"});
             EXPECT_EQ(bench.closed(last), "guessing");
             TestGame refused(bench.port());
             return keepCode(refused, bench.closed(refused));
         },
         "guessing", websocket::close_code::try_again_later},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new relay for each case, so that connections and wrong guesses counted in one case
        // cannot spill into the next.
        LimitBench bench;
        // Reset so that a code kept by an earlier case cannot pass for this one's.
        code = 0;
        EXPECT_EQ(c.misbehave(bench), c.reason);
        if (c.code != 0) {
            EXPECT_EQ(code, c.code);
        }
        bench.expectPlaysOn();
    }
}

}  // namespace
