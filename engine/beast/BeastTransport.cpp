/*
 * Carries text messages over a WebSocket, plain or TLS, as a chain of completion handlers on one
 * io_context. Resolve leads to connect, then the TLS handshake for a secure address, then the
 * WebSocket handshake, which starts a read loop and a write queue side by side. Handlers run just
 * while receive(), wait() or the destructor turns the io_context, so nothing advances between
 * those calls. status_ is what the caller sees, while opened_ says whether the socket can still
 * carry data; after close() on an open connection the two differ until the socket is dropped.
 */
#include "engine/beast/BeastTransport.h"

#include <cstdlib>
#include <utility>

#include <openssl/ssl.h>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using Clock = std::chrono::steady_clock;

BeastTransport::BeastTransport(const std::string& url) : resolver_(io_), socket_(std::in_place_type<PlainStream>, io_) {
    std::string error;
    const std::optional<WebSocketUrl> parsed = WebSocketUrl::parse(url, error);
    if (!parsed) {
        fail(error);
        return;
    }
    url_ = *parsed;
    // The stream kind is swapped here, before any operation refers to the stream it replaces.
    if (url_.secure && !makeSecure()) return;
    resolver_.async_resolve(url_.host, url_.port, beast::bind_front_handler(&BeastTransport::onResolve, this));
}

BeastTransport::~BeastTransport() {
    if (opened_ && !closeSent_) {
        closeWanted_ = true;
        if (!writing_) writeNext();
    }
    // Text still queued and the close share this one deadline; what has not gone out by then is
    // dropped.
    const auto deadline = Clock::now() + kCloseLinger;
    // fail() clears opened_, so a connection that breaks during the wait ends the loop early.
    while (opened_ && closeWanted_ && !closeDone_ && Clock::now() < deadline) {
        io_.restart();
        if (io_.run_one_until(deadline) == 0) break;
    }
    beast::error_code ignored;
    resolver_.cancel();
    lowest().socket().close(ignored);
}

beast::tcp_stream& BeastTransport::lowest() {
    return withSocket([](auto& socket) -> beast::tcp_stream& { return beast::get_lowest_layer(socket); });
}

bool BeastTransport::makeSecure() {
    tls_ = std::make_unique<ssl::context>(ssl::context::tls_client);
    tls_->set_verify_mode(ssl::verify_peer);
    tls_->set_default_verify_paths();
    // An empty variable counts as unset. The file's authority is added to the system's, it does
    // not replace them.
    if (const char* authority = std::getenv(kCaFileVariable); authority != nullptr && *authority != '\0') {
        beast::error_code error;
        tls_->load_verify_file(authority, error);
        if (error) {
            fail("could not read the certificate authority in " + std::string(authority) + " (" + kCaFileVariable +
                 "): " + error.message());
            return false;
        }
    }
    socket_.emplace<SecureStream>(io_, *tls_);
    return true;
}

// Text sent before the handshake waits in outbox_ until onHandshake() calls writeNext(). While a
// write runs, the text is only queued, since a WebSocket stream takes one write at a time.
void BeastTransport::send(std::string text) {
    if (status_ == Status::Closed) return;
    outbox_.push_back(std::move(text));
    if (opened_ && !writing_) writeNext();
}

std::vector<std::string> BeastTransport::receive() {
    // An io_context that ran out of work stays stopped, and poll() would then run nothing.
    io_.restart();
    io_.poll();
    return std::exchange(inbox_, {});
}

void BeastTransport::wait(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (inbox_.empty() && status_ != Status::Closed && Clock::now() < deadline) {
        io_.restart();
        // None run: the time is up, or nothing is left to wait for.
        if (io_.run_one_until(deadline) == 0) return;
    }
}

void BeastTransport::close() {
    if (status_ == Status::Closed) return;
    // Closed shows at once, but opened_ stays true on an open connection so that queued text and
    // the close can still go out.
    status_ = Status::Closed;
    reason_ = kClosedByGame;
    if (!opened_) {
        fail(kClosedByGame);
        return;
    }
    // What was sent before goes out first, then the close.
    closeWanted_ = true;
    // If a write is under way, onWrite() calls writeNext() and the close follows from there.
    if (!writing_) writeNext();
}

void BeastTransport::onResolve(beast::error_code error, asio::ip::tcp::resolver::results_type results) {
    // A cancelled lookup still runs its handler, which must not go on to connect after close().
    if (status_ == Status::Closed) return;
    if (error) return fail("could not find the relay's host " + url_.host + ": " + error.message());
    lowest().expires_after(kConnectTimeout);
    lowest().async_connect(results, beast::bind_front_handler(&BeastTransport::onConnect, this));
}

void BeastTransport::onConnect(beast::error_code error, const asio::ip::tcp::endpoint&) {
    if (status_ == Status::Closed) return;
    if (error) return fail("could not reach the relay at " + where() + ": " + error.message());
    // A tap goes out at once: Nagle's wait for the previous packet's
    // acknowledgement would hold it for tens of ms.
    lowest().socket().set_option(asio::ip::tcp::no_delay(true), error);
    auto* secure = std::get_if<SecureStream>(&socket_);
    if (secure == nullptr) return handshake();
    // The host's name goes in the hello (a server may hold several) and
    // must be one the certificate names.
    SSL_set_tlsext_host_name(secure->next_layer().native_handle(), url_.host.c_str());
    // The chain of signatures alone would accept a valid certificate issued for another host.
    secure->next_layer().set_verify_callback(ssl::host_name_verification(url_.host));
    lowest().expires_after(kHandshakeTimeout);
    secure->next_layer().async_handshake(ssl::stream_base::client,
                                         beast::bind_front_handler(&BeastTransport::onTlsHandshake, this));
}

void BeastTransport::onTlsHandshake(beast::error_code error) {
    if (status_ == Status::Closed) return;
    if (error) return fail("could not make a secure connection to the relay at " + where() + ": " + error.message());
    handshake();
}

void BeastTransport::handshake() {
    // From here the WebSocket's own timeouts apply.
    lowest().expires_never();
    withSocket([this](auto& socket) {
        socket.set_option(websocket::stream_base::timeout{kHandshakeTimeout, kIdleTimeout, true});
        socket.read_message_max(kMaxMessageBytes);
        socket.async_handshake(where(), url_.target, beast::bind_front_handler(&BeastTransport::onHandshake, this));
    });
}

void BeastTransport::onHandshake(beast::error_code error) {
    if (status_ == Status::Closed) return;
    if (error) return fail("the relay at " + where() + " refused the WebSocket handshake: " + error.message());
    status_ = Status::Open;
    opened_ = true;
    read();
    writeNext();
}

void BeastTransport::read() {
    withSocket(
        [this](auto& socket) { socket.async_read(buffer_, beast::bind_front_handler(&BeastTransport::onRead, this)); });
}

void BeastTransport::onRead(beast::error_code error, std::size_t) {
    if (error == websocket::error::closed) {
        const std::string why = withSocket([](auto& socket) { return std::string(socket.reason().reason.c_str()); });
        closeDone_ = true;
        return fail(why.empty() ? "the relay closed the connection" : "the relay closed the connection: " + why);
    }
    if (error) return fail("lost the connection to the relay at " + where() + ": " + error.message());
    // After close() the loop keeps reading, because the relay's close frame arrives through a
    // read, but late messages are discarded.
    if (status_ == Status::Open) inbox_.push_back(beast::buffers_to_string(buffer_.data()));
    // One read delivers one whole message; without this the next would be appended to it.
    buffer_.consume(buffer_.size());
    read();
}

// Called when no write is running. It starts at most one operation: the front of outbox_, or the
// close once the queue is empty and closeWanted_ is set. With two texts queued when close() is
// called, the order is text, text, close.
void BeastTransport::writeNext() {
    writing_ = false;
    if (!opened_ || closeSent_) return;
    if (outbox_.empty()) {
        if (closeWanted_) startClose();
        return;
    }
    writing_ = true;
    withSocket([this](auto& socket) {
        socket.text(true);
        // The buffer only points at the string, so the string stays in the queue until onWrite().
        // A push_back on a deque does not move its elements.
        socket.async_write(asio::buffer(outbox_.front()), beast::bind_front_handler(&BeastTransport::onWrite, this));
    });
}

void BeastTransport::onWrite(beast::error_code error, std::size_t) {
    if (!opened_) return;
    if (error) return fail("lost the connection to the relay at " + where() + ": " + error.message());
    outbox_.pop_front();
    writeNext();
}

void BeastTransport::startClose() {
    closeSent_ = true;
    // Stays set while the close is in flight, so send() and the destructor start nothing beside
    // it.
    writing_ = true;
    withSocket([this](auto& socket) {
        socket.async_close(websocket::close_reason(websocket::close_code::normal), [this](beast::error_code) {
            closeDone_ = true;
            writing_ = false;
        });
    });
}

// May run more than once: closing the socket ends pending operations with errors, and their
// handlers can come back here.
void BeastTransport::fail(std::string reason) {
    if (status_ != Status::Closed) {
        status_ = Status::Closed;
        reason_ = std::move(reason);
    }
    opened_ = false;
    closeDone_ = true;
    beast::error_code ignored;
    resolver_.cancel();
    lowest().socket().close(ignored);
}

// Serves the error messages and the Host of the WebSocket handshake. Host ::1 with port 8081 gives
// [::1]:8081.
std::string BeastTransport::where() const {
    const bool v6 = url_.host.find(':') != std::string::npos;
    return (v6 ? "[" + url_.host + "]" : url_.host) + ":" + url_.port;
}

}  // namespace engine
