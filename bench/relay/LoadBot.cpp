/*
 * Plays one side of a match against the relay as a chain of asynchronous callbacks. Connecting
 * leads to the handshake, then to a read loop that re-arms itself after each message, while
 * outgoing messages pass through one queue with a single write under way. The relay's messages
 * move the state forward, and once it is Playing, tick() runs the frames that both the clock and
 * the partner's progress permit. Partners read each other's room code and send times directly,
 * which needs no lock while one thread runs their shared io_context. Errors end in fail(), after
 * which nothing more is sent.
 */
#include "bench/relay/LoadBot.h"

#include <charconv>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

namespace bench {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = engine::net;

namespace {

constexpr int kLanes = 5;
// Matches compact JSON only, with no space after the colon; text in another layout goes to the
// full decoder.
constexpr std::string_view kFramesType = "\"type\":\"frames\"";
constexpr std::string_view kUpTo = "\"upTo\":";

}  // namespace

LoadBot::LoadBot(boost::asio::io_context& io, boost::asio::ip::tcp::endpoint relay, std::string host, bool creates,
                 LoadTally& tally, std::function<void()> started)
    : socket_(io),
      relay_(relay),
      host_(std::move(host)),
      creates_(creates),
      tally_(tally),
      started_(std::move(started)) {}

void LoadBot::start() {
    beast::get_lowest_layer(socket_).async_connect(relay_, beast::bind_front_handler(&LoadBot::onConnect, this));
}

void LoadBot::onConnect(beast::error_code error) {
    if (error) return fail("could not connect: " + error.message());
    // As the game's client does: no Nagle wait on small messages.
    beast::get_lowest_layer(socket_).socket().set_option(boost::asio::ip::tcp::no_delay(true), error);
    socket_.async_handshake(host_, "/", beast::bind_front_handler(&LoadBot::onHandshake, this));
}

void LoadBot::onHandshake(beast::error_code error) {
    if (error) return fail("no WebSocket handshake: " + error.message());
    socket_.text(true);
    read();
    say(net::Hello{KELVORA_VERSION});
}

void LoadBot::read() {
    socket_.async_read(buffer_, beast::bind_front_handler(&LoadBot::onRead, this));
}

void LoadBot::onRead(beast::error_code error, std::size_t) {
    if (error) {
        const std::string why = socket_.reason().reason.c_str();
        return fail(why.empty() ? "closed: " + error.message() : "closed by the relay: " + why);
    }
    // Copied out before the buffer is emptied for the next message.
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (tally_.measuring) ++tally_.received;
    if (!readFrames(text)) {
        const net::Decoded decoded = net::decode(text);
        if (!decoded.message) return fail("the relay sent what is not a message: " + text);
        handle(*decoded.message);
    }
    if (state_ != State::Closed) read();
}

bool LoadBot::readFrames(std::string_view text) {
    if (text.find(kFramesType) == std::string_view::npos) return false;
    const auto at = text.find(kUpTo);
    if (at == std::string_view::npos) return false;
    std::int64_t upTo = 0;
    const char* begin = text.data() + at + kUpTo.size();
    if (std::from_chars(begin, text.data() + text.size(), upTo).ec != std::errc()) return false;
    // Taking the larger value means an older number cannot move the limit back.
    remoteThrough_ = std::max(remoteThrough_, upTo);
    if (tally_.measuring && partner_ != nullptr) {
        // The partner stored its send time under the same frame number modulo 512, so frame 600 is
        // found in slot 88. That slot is overwritten once the partner closes frame 1112.
        const auto waited = Clock::now() - partner_->sentAt_[static_cast<std::size_t>(upTo) % kSentTimes];
        tally_.latencyMicros.push_back(
            static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(waited).count()));
    }
    return true;
}

void LoadBot::handle(const net::Message& message) {
    if (const auto* ping = std::get_if<net::Ping>(&message)) return say(net::Pong{ping->id});
    if (std::holds_alternative<net::Welcome>(message)) {
        state_ = State::Greeted;
        if (creates_) return say(net::Create{});
        return joinWhenReady();
    }
    if (const auto* room = std::get_if<net::Room>(&message)) {
        state_ = State::InRoom;
        code_ = room->code;
        // The joiner may have been greeted before this room existed, in which case its own attempt
        // did nothing and this call makes it join.
        if (creates_ && partner_ != nullptr) partner_->joinWhenReady();
        return;
    }
    if (const auto* start = std::get_if<net::Start>(&message)) {
        state_ = State::Playing;
        seed_ = start->seed;
        delay_ = start->delay;
        // Mixing in the side gives the two players different taps from one seed.
        taps_.seed(static_cast<std::uint32_t>(seed_ ^ static_cast<std::uint64_t>(start->side)));
        // No taps can exist for the first `delay` frames. With a delay of 6, frames 0 to 5 run
        // without hearing from the partner, and frame 6 waits for its message.
        remoteThrough_ = delay_ - 1;
        nextFrameAt_ = Clock::now();
        if (started_) started_();
        return;
    }
    if (const auto* bye = std::get_if<net::Bye>(&message)) return fail("bye, " + bye->code + ": " + bye->reason);
}

void LoadBot::joinWhenReady() {
    if (creates_ || state_ != State::Greeted || partner_ == nullptr || partner_->code_.empty()) return;
    // Set before the relay answers, so that a second call cannot send another Join.
    state_ = State::InRoom;
    say(net::Join{partner_->code_});
}

void LoadBot::tick(Clock::time_point now) {
    if (state_ != State::Playing) return;
    // Behind by more than a few frames (the bench itself was late), the
    // clock skips ahead rather than send a burst.
    if (now - nextFrameAt_ > kFrame * kMaxCatchUp) nextFrameAt_ = now - kFrame * kMaxCatchUp;
    // After the clamp above, one tick runs at most five frames: those due 4, 3, 2, 1 and 0 frame
    // times ago.
    while (nextFrameAt_ <= now && remoteThrough_ >= frame_) {
        runFrame();
        nextFrameAt_ += kFrame;
    }
}

void LoadBot::runFrame() {
    // A tap made in this frame is played `delay` frames on; the frames
    // message then closes that frame.
    const std::int64_t closes = frame_ + delay_;
    if (std::uniform_int_distribution<int>(0, kTapEvery - 1)(taps_) == 0) {
        say(net::Input{closes, std::uniform_int_distribution<int>(0, kLanes - 1)(taps_), int(net::kAbsent)});
    }
    sentAt_[static_cast<std::size_t>(closes) % kSentTimes] = Clock::now();
    say(net::Frames{closes, int(net::kAbsent)});
    // At 60 frames a second this falls on frames 59, 119 and so on. The value depends on seed and
    // frame alone, so partners with the same seed send equal hashes.
    if ((frame_ + 1) % engine::net::kLockstepFps == 0) say(net::Hash{frame_, seed_ * 31 + std::uint64_t(frame_)});
    ++frame_;
}

void LoadBot::say(const net::Message& message) {
    if (state_ == State::Closed) return;
    outbox_.push_back(net::encode(message));
    if (tally_.measuring) ++tally_.sent;
    // Beast allows one write at a time, so while one is under way the message just waits in the
    // queue.
    if (!writing_) writeNext();
}

void LoadBot::writeNext() {
    if (outbox_.empty() || state_ == State::Closed) {
        writing_ = false;
        return;
    }
    writing_ = true;
    // The buffer only points at the front string, which must stay until the write completes.
    // Appending to a deque does not move it.
    socket_.async_write(boost::asio::buffer(outbox_.front()), [this](beast::error_code error, std::size_t) {
        if (error) return fail("could not write: " + error.message());
        outbox_.pop_front();
        writeNext();
    });
}

void LoadBot::close() {
    if (state_ == State::Closed) return;
    // Set before the socket closes, so that the pending read and write, which then end with an
    // error, are not counted as failures.
    state_ = State::Closed;
    beast::error_code ignored;
    beast::get_lowest_layer(socket_).socket().close(ignored);
}

void LoadBot::fail(std::string reason) {
    // The first reason is kept, and each bot counts as one failure at most.
    if (state_ == State::Closed) return;
    closeReason_ = std::move(reason);
    ++tally_.failures;
    close();
}

}  // namespace bench
