// Two relay programs over one nats-server share their rooms: the two game
// programs of a match on different relays play it to the end; a relay
// stopped mid-match sends its game to the other relay, where it catches up
// and the match ends as the players expect; a client one relay closes for
// a limit leaves a match spanning both untouched.
#include <gtest/gtest.h>

#include <signal.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/GameProgram.h"
#include "support/NatsServer.h"
#include "support/RelayProcess.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;
using namespace std::chrono_literals;

constexpr auto kStopWait = 10s;

class NatsRelaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NatsServer::installed()) GTEST_SKIP() << "nats-server is not installed (tools/setup.sh installs it)";
        const std::string problem = nats_.start();
        ASSERT_TRUE(problem.empty()) << problem;
        for (RelayProcess* relay : {&one_, &two_}) {
            const std::string failure = relay->start({"--nats", nats_.url()});
            ASSERT_TRUE(failure.empty()) << failure;
        }
    }
    // The creator on relay one, the joiner on relay two, by code.
    void startByCode(GameProgram& creator, GameProgram& joiner, const std::string& joinerRelays) {
        ASSERT_TRUE(creator.start(one_.url(), {"--create"}));
        const std::string code = creator.roomCode();
        ASSERT_EQ(code.size(), 6u) << "no room line:\n" << creator.output;
        ASSERT_TRUE(joiner.start(joinerRelays, {"--join", code}));
    }
    static void expectOneEnd(GameProgram& first, GameProgram& second) {
        const json a = first.finalState();
        const json b = second.finalState();
        ASSERT_FALSE(a.is_null()) << first.output;
        ASSERT_FALSE(b.is_null()) << second.output;
        EXPECT_EQ(first.status, 0) << first.output;
        EXPECT_EQ(second.status, 0) << second.output;
        EXPECT_EQ(a["online"]["state"], "ended") << first.output;
        EXPECT_EQ(b["online"]["state"], "ended") << second.output;
        EXPECT_NE(a["online"]["side"], b["online"]["side"]);
        EXPECT_EQ(a["online"]["frame"], b["online"]["frame"]);
        EXPECT_TRUE(a["gameOver"].get<bool>());
        EXPECT_EQ(GameProgram::fieldOf(a), GameProgram::fieldOf(b));
        ASSERT_TRUE(a["online"]["result"].is_string());
        EXPECT_NE(a["online"]["result"], b["online"]["result"]);
    }
    // A script that taps for longer than any match: a player's own taps stop at its end.
    static std::string taps(int first, int step) {
        return GameProgram::tapScript(first, step, 20, 2000, GameProgram::kToTheEnd);
    }

    NatsServer nats_;
    RelayProcess one_;
    RelayProcess two_;
};

TEST_F(NatsRelaysTest, TwoGamesOnTwoRelaysPlayARoomByCodeToOneEnd) {
    GameProgram creator("nats_relays/code_one", taps(0, 2));
    GameProgram joiner("nats_relays/code_two", "frames 10\n" + taps(1, 3));
    startByCode(creator, joiner, two_.url());
    expectOneEnd(creator, joiner);
}

TEST_F(NatsRelaysTest, TwoGamesOnTwoRelaysPairByQuickMatchAndPlayToOneEnd) {
    GameProgram first("nats_relays/quick_one", taps(0, 2));
    GameProgram second("nats_relays/quick_two", "frames 10\n" + taps(1, 3));
    ASSERT_TRUE(first.start(one_.url(), {"--quick"}));
    // The first waits in the queue before the second asks.
    ASSERT_EQ(first.roomCode().size(), 6u) << first.output;
    ASSERT_TRUE(second.start(two_.url(), {"--quick"}));
    expectOneEnd(first, second);
}

TEST_F(NatsRelaysTest, ARelayStoppedMidMatchSendsItsGameToTheOtherAndTheMatchEndsAsOne) {
    GameProgram creator("nats_relays/stop_one", taps(0, 2));
    GameProgram joiner("nats_relays/stop_two", "frames 10\n" + taps(1, 3));
    // The joiner's relay is stopped; its list names relay one next.
    startByCode(creator, joiner, two_.url() + "," + one_.url());
    std::this_thread::sleep_for(3s);
    kill(two_.pid(), SIGTERM);
    // Stopped while the match still had most of its frames to play: the
    // joiner ends it on relay one, or it would be "lost".
    EXPECT_EQ(two_.waitForExit(kStopWait, [] { std::this_thread::sleep_for(50ms); }), 0);
    expectOneEnd(creator, joiner);
}

// A client that sends one message over the relay's size limit: the reason
// the relay closed it with, or what went wrong.
std::string closeOfAnOversizeMessage(std::uint16_t port) {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> socket(io);
    beast::error_code error;
    beast::get_lowest_layer(socket).expires_after(5s);
    beast::get_lowest_layer(socket).connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
    if (!error) socket.handshake("127.0.0.1:" + std::to_string(port), "/", error);
    if (error) return "no WebSocket: " + error.message();
    socket.write(asio::buffer(std::string(600, 'x')), error);
    beast::flat_buffer buffer;
    while (!error) socket.read(buffer, error);
    return std::string(socket.reason().reason.c_str());
}

TEST_F(NatsRelaysTest, AClientClosedForALimitOnOneRelayLeavesARoomSpanningBothPlaying) {
    GameProgram creator("nats_relays/limit_one", taps(0, 2));
    GameProgram joiner("nats_relays/limit_two", "frames 10\n" + taps(1, 3));
    startByCode(creator, joiner, two_.url());
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(closeOfAnOversizeMessage(one_.port()), "too_long");
    expectOneEnd(creator, joiner);
}

TEST(NatsRelayProgramTest, ANatsOutOfReachStopsTheRelayWithAClearMessage) {
    ChildProcess relay;
    // Port 1 on loopback: nothing listens there.
    ASSERT_TRUE(relay.start({KELVORA_RELAY_BINARY, "--port", "0", "--nats", "nats://127.0.0.1:1"}, true));
    const std::vector<std::string> lines = relay.readAll(kStopWait);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("relay: cannot reach NATS at nats://127.0.0.1:1"), std::string::npos) << lines.front();
    EXPECT_EQ(relay.waitForExit(kStopWait), 1);
}

}  // namespace
