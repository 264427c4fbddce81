// One bot of the relay's load bench: a light game on a shared io_context
// that speaks the real protocol with the pattern a game sends. It greets,
// answers the relay's pings, creates a room or joins its partner's, and once
// the match starts runs a lockstep of its own at 60 frames a second: a
// frames message each frame it may run (its partner's frames let it),
// a seeded tap now and then, and a state hash once a second.
//
// Each bot is the partner of one other (the two players of a room, on the
// same io_context so that they share no lock); a bot that receives its
// partner's frames reads the partner's send time of them: the forward
// latency. Owned by the bench, which keeps both partners alive until their
// io_context has stopped; not for threads.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/net/Protocol.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// What the bots of one io_context measured.
struct LoadTally {
    std::vector<std::uint32_t> latencyMicros;  // frames, partner's send to this bot's receive
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    bool measuring = false;  // the samples and counts are taken only while set
    // Bots the relay (or the network) closed; read by the bench's main thread.
    std::atomic<int> failures{0};
};

class LoadBot {
public:
    static constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / engine::net::kLockstepFps);
    // One tap every this many frames on average, as a busy player taps.
    static constexpr int kTapEvery = 24;

    enum class State { Connecting, Greeted, InRoom, Playing, Closed };

    // `creates`: this bot makes the room, its partner joins it. `started`
    // runs once, when the match starts for this bot.
    LoadBot(boost::asio::io_context& io, boost::asio::ip::tcp::endpoint relay, std::string host, bool creates,
            LoadTally& tally, std::function<void()> started);

    void setPartner(LoadBot* partner) { partner_ = partner; }
    void start();
    // Runs the frames that are due by `now` and the lockstep allows.
    void tick(Clock::time_point now);
    void close();

    State state() const { return state_; }
    const std::string& closeReason() const { return closeReason_; }

private:
    static constexpr std::size_t kSentTimes = 512;
    static constexpr int kMaxCatchUp = 4;

    void onConnect(boost::beast::error_code error);
    void onHandshake(boost::beast::error_code error);
    void read();
    void onRead(boost::beast::error_code error, std::size_t bytes);
    // The relay's frames message, read without the full decoder: it is the
    // one that comes every frame.
    bool readFrames(std::string_view text);
    void handle(const engine::net::Message& message);
    // The joining bot joins once it is greeted and its partner has a room.
    void joinWhenReady();
    void runFrame();
    void say(const engine::net::Message& message);
    void writeNext();
    void fail(std::string reason);

    boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
    boost::asio::ip::tcp::endpoint relay_;
    std::string host_;
    bool creates_;
    LoadTally& tally_;
    std::function<void()> started_;
    LoadBot* partner_ = nullptr;
    State state_ = State::Connecting;
    std::string closeReason_;
    std::string code_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    bool writing_ = false;

    std::mt19937 taps_;
    std::uint64_t seed_ = 0;
    int delay_ = 0;
    std::int64_t frame_ = 0;          // the next frame to run
    std::int64_t remoteThrough_ = 0;  // the partner's taps are known up to here
    Clock::time_point nextFrameAt_{};
    std::array<Clock::time_point, kSentTimes> sentAt_{};
};

}  // namespace bench
