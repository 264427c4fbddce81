// One game's WebSocket connection to the relay, over plain TCP (ws://) or
// TLS (wss://, after the TLS handshake): it reads the HTTP request
// (within the handshake time, else it drops the socket), answers a plain
// request (GET /healthz) itself, asks the server whether to let an upgrade
// in, completes the handshake, reads text messages one after another and
// hands each to the server, and writes what it is given in order, closing
// after a message that says so. One the server refused hears why in a bye
// and is closed; the server's opened/received never hear of it.
// With a test delay, each message waits a random time before it is written,
// never overtaking the one before it.
//
// Owned by its own pending operations (shared_from_this); the server keeps a
// weak reference. The events must outlive every connection (the server owns
// both the events and the io_context that runs the connections).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace relay {

// The range of the test-only delay, in milliseconds.
struct TestDelay {
    int minMs = 0;
    int maxMs = 0;
};

// Why the server turns a connection away: a bye code and the words.
struct Refusal {
    std::string code;
    std::string reason;
};

struct ConnectionEvents {
    // The upgrade request came, with this Origin (empty without one): a
    // refusal, or nothing to let the game in.
    std::function<std::optional<Refusal>(std::uint64_t id, const std::string& origin)> admit;
    // The body of GET /healthz.
    std::function<std::string()> health;
    std::function<void(const std::string& line)> log;
    std::function<void(std::uint64_t id)> opened;
    // The text lives until the call returns.
    std::function<void(std::uint64_t id, std::string_view text)> received;
    // Once, when the connection is over, whatever ended it.
    std::function<void(std::uint64_t id)> closed;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Messages longer than this end the connection at the WebSocket layer;
    // shorter ones past the protocol's limit reach the relay's rules, which
    // say why.
    static constexpr std::size_t kMaxFrameBytes = 4096;

    // With `tls` the connection speaks TLS; the context outlives it.
    Connection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls, std::uint64_t id,
               const ConnectionEvents& events, std::chrono::seconds handshake, std::optional<TestDelay> delay,
               std::mt19937& jitter);

    void start();
    // Empty text with `close` closes without a message; `closeCode` is the
    // WebSocket close code.
    void send(std::string text, bool close, std::string closeReason, std::uint16_t closeCode);
    // Closes unless a close is on its way: with a WebSocket close once the
    // handshake is done, at once before.
    void shutdown();
    // Drops the connection without a close handshake (shutdown's last resort).
    void abort();

private:
    struct Outgoing {
        std::string text;
        bool close = false;
        std::string closeReason;
        std::uint16_t closeCode = 0;
        std::chrono::steady_clock::time_point due{};
    };

    using PlainSocket = boost::beast::websocket::stream<boost::beast::tcp_stream>;
    using SecureSocket = boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;
    using Socket = std::variant<PlainSocket, SecureSocket>;

    static Socket makeSocket(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls);
    // Runs `use` on the WebSocket stream, whichever kind it is.
    template <class Use>
    decltype(auto) withSocket(Use&& use) {
        return std::visit(std::forward<Use>(use), socket_);
    }
    boost::beast::tcp_stream& lowest();

    void onTlsHandshake(boost::beast::error_code error);
    void readRequest();
    void onRequest(boost::beast::error_code error, std::size_t bytes);
    void answerPlainRequest();
    void endPlainRequest();
    void onAccept(boost::beast::error_code error);
    void read();
    void onRead(boost::beast::error_code error, std::size_t bytes);
    void armDelay();
    void onDelay(boost::beast::error_code error);
    void queue(Outgoing outgoing);
    void writeNext();
    void onWrite(boost::beast::error_code error, std::size_t bytes);
    void closeNow(std::string reason, std::uint16_t code);
    void finish();

    Socket socket_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    std::optional<Refusal> refusal_;
    std::uint64_t id_;
    const ConnectionEvents& events_;
    std::chrono::seconds handshake_;
    std::optional<TestDelay> delay_;
    std::mt19937& jitter_;
    boost::asio::steady_timer delayTimer_;
    // Bounds the WebSocket close by the handshake time.
    boost::asio::steady_timer closeTimer_;
    std::deque<Outgoing> delayed_;
    std::deque<Outgoing> writes_;
    bool accepted_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace relay
