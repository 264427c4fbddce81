/*
 * Carries one socket through a chain of completion handlers: an optional TLS handshake, the HTTP
 * request, then either a plain answer or the WebSocket upgrade. After the upgrade a read loop,
 * renewed in onRead, runs beside a write chain in which writing_ lets one write run at a time.
 * Messages go from send into writes_, by way of delayed_ when a test delay is set. Failures and
 * normal endings meet in finish, and each pending handler holds a shared pointer that keeps the
 * object alive until it has run.
 */
#include "relay/Connection.h"

#include <algorithm>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/net/Protocol.h"
#include "relay/RelayLimits.h"

namespace relay {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace ssl = boost::asio::ssl;

namespace {

constexpr const char* kHealthPath = "/healthz";
// Beast writes an HTTP version as major times ten plus minor, so 11 is HTTP/1.1.
constexpr int kHttpVersion = 11;

}  // namespace

// Both timers take their executor from socket_, so socket_ must stay declared before them in the
// class.
Connection::Connection(boost::asio::ip::tcp::socket socket, ssl::context* tls, std::uint64_t id,
                       const ConnectionEvents& events, std::chrono::seconds handshake, std::optional<TestDelay> delay,
                       std::mt19937& jitter)
    : socket_(makeSocket(std::move(socket), tls)),
      id_(id),
      events_(events),
      handshake_(handshake),
      delay_(delay),
      jitter_(jitter),
      delayTimer_(lowest().get_executor()),
      closeTimer_(lowest().get_executor()) {}

Connection::Socket Connection::makeSocket(boost::asio::ip::tcp::socket socket, ssl::context* tls) {
    if (tls == nullptr) return Socket(std::in_place_type<PlainSocket>, std::move(socket));
    return Socket(std::in_place_type<SecureSocket>, std::move(socket), *tls);
}

// The lambda spells out its reference return type because plain auto would try to copy the stream.
beast::tcp_stream& Connection::lowest() {
    return withSocket([](auto& socket) -> beast::tcp_stream& { return beast::get_lowest_layer(socket); });
}

// Needs an object already owned by a shared_ptr, since the handlers are bound with
// shared_from_this; it cannot be called from the constructor.
void Connection::start() {
    // The TLS handshake and the HTTP request share the handshake time.
    lowest().expires_after(handshake_);
    auto* secure = std::get_if<SecureSocket>(&socket_);
    if (secure == nullptr) return readRequest();
    secure->next_layer().async_handshake(ssl::stream_base::server,
                                         beast::bind_front_handler(&Connection::onTlsHandshake, shared_from_this()));
}

void Connection::onTlsHandshake(beast::error_code error) {
    if (error && error != beast::error::timeout) {
        // A plain ws:// game or a scanner on the TLS port: it alone goes.
        events_.log("connection " + std::to_string(id_) + " closed, its TLS handshake failed: " + error.message());
        return finish();
    }
    // A timeout goes on to onRequest, so a slow TLS handshake and a slow request are logged by the
    // same line.
    if (error) return onRequest(error, 0);
    readRequest();
}

void Connection::readRequest() {
    withSocket([this](auto& socket) {
        // HTTP runs on the layer below the WebSocket stream, which takes no part until
        // async_accept.
        http::async_read(socket.next_layer(), buffer_, request_,
                         beast::bind_front_handler(&Connection::onRequest, shared_from_this()));
    });
}

void Connection::onRequest(beast::error_code error, std::size_t) {
    if (error == beast::error::timeout) {
        events_.log("connection " + std::to_string(id_) + " closed, slow: no handshake in " +
                    std::to_string(handshake_.count()) + " s");
    }
    if (error) return finish();
    if (!websocket::is_upgrade(request_)) return answerPlainRequest();
    // A refusal is only stored here: the bye that explains it is a WebSocket message, so the
    // upgrade has to finish first.
    refusal_ = events_.admit(id_, std::string(request_[http::field::origin]));
    // The WebSocket stream brings its own timeouts from here on; the TCP deadline left running
    // would cut off a game once the handshake time had passed.
    lowest().expires_never();
    withSocket([this](auto& socket) {
        // The rest of the handshake and the close in the handshake time; an
        // idle game is the relay's business (its pings), not the socket's.
        socket.set_option(websocket::stream_base::timeout{handshake_, websocket::stream_base::none(), false});
        socket.read_message_max(kMaxFrameBytes);
        socket.async_accept(request_, beast::bind_front_handler(&Connection::onAccept, shared_from_this()));
    });
}

void Connection::answerPlainRequest() {
    // The match is exact: a HEAD request, or a target of /healthz?x=1, gets the 404.
    const bool health =
        request_.method() == http::verb::get && request_.target() == boost::beast::string_view(kHealthPath);
    response_ = {health ? http::status::ok : http::status::not_found, kHttpVersion};
    response_.set(http::field::content_type, health ? "application/json" : "text/plain");
    response_.body() = health ? events_.health() : "This is a Kelvora relay: games connect by WebSocket.\n";
    response_.keep_alive(false);
    // Sets the content length from the body, so it must follow the body's assignment. The response
    // is a member because the write reads it after this method has returned.
    response_.prepare_payload();
    withSocket([this](auto& socket) {
        auto self = shared_from_this();
        http::async_write(socket.next_layer(), response_,
                          [self](beast::error_code, std::size_t) { self->endPlainRequest(); });
    });
}

void Connection::endPlainRequest() {
    auto* secure = std::get_if<SecureSocket>(&socket_);
    if (secure != nullptr) {
        // TLS ends with its own close notice, so that the client knows the
        // answer is whole; the handshake time still bounds it.
        auto self = shared_from_this();
        return secure->next_layer().async_shutdown([self](beast::error_code) { self->finish(); });
    }
    // Ending the sending side tells the client that the answer is complete. An error here changes
    // nothing, as the connection is over either way.
    beast::error_code ignored;
    lowest().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    finish();
}

void Connection::send(std::string text, bool close, std::string closeReason, std::uint16_t closeCode) {
    if (closing_ || finished_) return;
    Outgoing outgoing{std::move(text), close, std::move(closeReason), closeCode, {}};
    // Set when the close is accepted, not when it is written, so later messages are dropped while
    // earlier ones still go out. The guard above means this can't turn a true value back to false.
    closing_ = close;
    if (!delay_) return queue(std::move(outgoing));
    std::uniform_int_distribution<int> pick(delay_->minMs, delay_->maxMs);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(pick(jitter_));
    // Raising the due time to that of the last waiting message keeps the order. If one sent at 0
    // ms draws 180 and the next at 20 ms draws 60, the second is raised from 80 to 180, and both
    // can leave in the same onDelay pass.
    outgoing.due = delayed_.empty() ? due : std::max(due, delayed_.back().due);
    delayed_.push_back(std::move(outgoing));
    // With more than one waiting, the timer is already set for the front entry, whose due time is
    // the earliest.
    if (delayed_.size() == 1) armDelay();
}

void Connection::shutdown() {
    if (!accepted_) return abort();
    send({}, true, std::string(engine::net::Bye::kShutdown), CloseCode::kGoingAway);
}

// Closing the socket makes the pending operation fail, and its handler then calls finish; closed
// is not reported from here.
void Connection::abort() {
    beast::error_code ignored;
    lowest().socket().close(ignored);
}

void Connection::onAccept(beast::error_code error) {
    if (error) return finish();
    accepted_ = true;
    if (refusal_) {
        const std::string code = refusal_->code;
        return send(engine::net::encode(engine::net::Bye{code, refusal_->reason}), true, code, closeCodeOf(code));
    }
    // Comes before the first read, so the server hears of the game before any of its messages.
    events_.opened(id_);
    read();
}

void Connection::read() {
    withSocket([this](auto& socket) {
        socket.async_read(buffer_, beast::bind_front_handler(&Connection::onRead, shared_from_this()));
    });
}

void Connection::onRead(beast::error_code error, std::size_t) {
    if (error) return finish();
    // The message is read in place: a flat buffer holds it in one piece.
    const auto data = buffer_.data();
    events_.received(id_, std::string_view(static_cast<const char*>(data.data()), data.size()));
    // Beast appends to the buffer, so without this the next message would arrive joined to the old
    // one. The view given to received ends here.
    buffer_.consume(buffer_.size());
    read();
}

void Connection::armDelay() {
    delayTimer_.expires_at(delayed_.front().due);
    delayTimer_.async_wait(beast::bind_front_handler(&Connection::onDelay, shared_from_this()));
}

void Connection::onDelay(beast::error_code error) {
    // Cancelling can't recall a handler that is already queued with success, so finished_ is
    // checked as well as the error.
    if (error || finished_) return;
    const auto now = std::chrono::steady_clock::now();
    while (!delayed_.empty() && delayed_.front().due <= now) {
        queue(std::move(delayed_.front()));
        delayed_.pop_front();
    }
    if (!delayed_.empty()) armDelay();
}

void Connection::queue(Outgoing outgoing) {
    writes_.push_back(std::move(outgoing));
    if (!writing_) writeNext();
}

// The front entry stays in writes_ during its write because the socket reads straight from its
// text; adding to the back of a deque leaves that reference valid.
void Connection::writeNext() {
    if (writes_.empty() || finished_) {
        writing_ = false;
        return;
    }
    writing_ = true;
    // Empty text alone selects the close here, without a look at the close flag.
    if (writes_.front().text.empty()) return closeNow(writes_.front().closeReason, writes_.front().closeCode);
    withSocket([this](auto& socket) {
        socket.text(true);
        socket.async_write(boost::asio::buffer(writes_.front().text),
                           beast::bind_front_handler(&Connection::onWrite, shared_from_this()));
    });
}

void Connection::onWrite(beast::error_code error, std::size_t) {
    if (error) return finish();
    // Moved out before the pop, since the close reason is still needed afterwards.
    const Outgoing written = std::move(writes_.front());
    writes_.pop_front();
    if (!written.close) return writeNext();
    closeNow(written.closeReason, written.closeCode);
}

// Takes the reason by value because clearing writes_ destroys the entry it may have come from.
// writing_ stays true, so nothing queued later can start a write behind the close.
void Connection::closeNow(std::string reason, std::uint16_t code) {
    writes_.clear();
    // The close has the handshake time, on a timer of ours: Boost 1.74
    // asserts when its own close timeout fires while a read of ours waits
    // behind the close (as one does once the game spoke meanwhile).
    closeTimer_.expires_after(handshake_);
    closeTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error && !self->finished_) self->abort();
    });
    withSocket([this, &reason, code](auto& socket) {
        socket.set_option(
            websocket::stream_base::timeout{websocket::stream_base::none(), websocket::stream_base::none(), false});
        auto self = shared_from_this();
        socket.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                           [self](beast::error_code) { self->finish(); });
    });
}

// A failed read, a failed write and the close can each arrive here, and the flag lets only the
// first report. closed also fires for plain requests, refusals and failed handshakes, for which
// opened was not called. Cancelling the timers releases the shared pointers their handlers hold.
void Connection::finish() {
    if (finished_) return;
    finished_ = true;
    delayTimer_.cancel();
    closeTimer_.cancel();
    events_.closed(id_);
}

}  // namespace relay
