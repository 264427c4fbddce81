// A connection to the relay on Beast's WebSocket client, for the desktop and
// headless runners: the resolve, the connect, the handshake, a read loop and
// a write queue run as asynchronous operations on an io_context of its own,
// which only receive() (a poll) and wait() (bounded) drive, on the caller's
// thread. The name lookup alone may use Asio's internal resolver thread; its
// answer still arrives through receive() or wait().
//
// A wss:// address adds a TLS handshake after the connect: the relay's
// certificate must be valid for the address's host and signed by an
// authority the system trusts, or by the one in the PEM file that
// KELVORA_RELAY_CA_FILE names (for a relay's own test certificate).
//
// Ownership and call order as net::Transport says. The constructor starts
// connecting at once; an address it cannot use leaves it Closed with the
// reason. Destruction sends a WebSocket close where the connection is open
// and waits for it at most kCloseLinger.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/beast/WebSocketUrl.h"
#include "engine/net/Transport.h"

namespace engine {

class BeastTransport final : public net::Transport {
public:
    // A TCP connection that has not opened by then fails.
    static constexpr std::chrono::seconds kConnectTimeout{10};
    static constexpr std::chrono::seconds kHandshakeTimeout{10};
    // With nothing heard for this long (WebSocket pings go out halfway), the
    // relay is taken for gone: a host that vanished sends no close.
    static constexpr std::chrono::seconds kIdleTimeout{20};
    // How long destruction waits for the relay to answer the close.
    static constexpr std::chrono::milliseconds kCloseLinger{250};
    // The relay's own frame limit, so a message it would refuse is never read.
    static constexpr std::size_t kMaxMessageBytes = 4096;
    // The environment variable naming a PEM file of one more authority to trust.
    static constexpr const char* kCaFileVariable = "KELVORA_RELAY_CA_FILE";

    explicit BeastTransport(const std::string& url);
    ~BeastTransport() override;
    BeastTransport(const BeastTransport&) = delete;
    BeastTransport& operator=(const BeastTransport&) = delete;

    void send(std::string text) override;
    std::vector<std::string> receive() override;
    void wait(std::chrono::milliseconds limit) override;
    Status status() const override { return status_; }
    std::string closeReason() const override { return reason_; }
    void close() override;

private:
    using PlainStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;
    using SecureStream = boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

    // Runs `use` on the WebSocket stream, whichever kind it is.
    template <class Use>
    decltype(auto) withSocket(Use&& use) {
        return std::visit(std::forward<Use>(use), socket_);
    }
    boost::beast::tcp_stream& lowest();
    // The TLS context and stream for a wss:// address; false (and Closed)
    // when the extra authority's file cannot be read.
    bool makeSecure();

    void onResolve(boost::beast::error_code error, boost::asio::ip::tcp::resolver::results_type results);
    void onConnect(boost::beast::error_code error, const boost::asio::ip::tcp::endpoint& endpoint);
    void onTlsHandshake(boost::beast::error_code error);
    void handshake();
    void onHandshake(boost::beast::error_code error);
    void read();
    void onRead(boost::beast::error_code error, std::size_t bytes);
    void writeNext();
    void onWrite(boost::beast::error_code error, std::size_t bytes);
    void startClose();
    // Closed with `reason` (the first reason given stays), the socket dropped.
    void fail(std::string reason);
    std::string where() const;

    WebSocketUrl url_;
    Status status_ = Status::Connecting;
    std::string reason_;
    std::deque<std::string> outbox_;
    std::vector<std::string> inbox_;
    // The handshake is done and the socket not yet dropped: writes may go.
    bool opened_ = false;
    bool writing_ = false;
    bool closeWanted_ = false;
    bool closeSent_ = false;
    bool closeDone_ = false;
    boost::beast::flat_buffer buffer_;
    // Before the operations' objects, so that they go first.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::resolver resolver_;
    // Before the stream that uses it; wss:// only.
    std::unique_ptr<boost::asio::ssl::context> tls_;
    std::variant<PlainStream, SecureStream> socket_;
};

}  // namespace engine
