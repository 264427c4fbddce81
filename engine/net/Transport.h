// A message connection to the relay, as the game sees it: text messages in
// and out, polled from the game's own thread, and a factory per platform
// (Beast's client on the desktop and headless, the browser's WebSocket on
// the web). Nothing here blocks except wait().
//
// Ownership and call order: the game owns what connect() returns and
// calls it from one thread only. send() before the connection is open
// queues the message; receive() does the pending I/O and hands over what
// arrived, in order. Once status() reads Closed it stays closed: receive()
// still hands over what arrived before the close, then nothing, and
// send() drops its message. Destroying an open transport closes it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {

class Transport {
public:
    enum class Status { Connecting, Open, Closed };
    // The reason once the game itself called close().
    static constexpr const char* kClosedByGame = "closed by this game";

    virtual ~Transport() = default;

    virtual void send(std::string text) = 0;
    // Does what I/O is pending without blocking; the messages that arrived
    // since the last call, oldest first.
    virtual std::vector<std::string> receive() = 0;
    // Blocks until a message or the close arrives, or `limit` has passed:
    // for a caller paced by the network rather than by a display (the
    // headless runner). The messages stay for receive().
    virtual void wait(std::chrono::milliseconds limit) = 0;
    virtual Status status() const = 0;
    // Why the connection closed, in words for a log line; empty until then.
    virtual std::string closeReason() const = 0;
    // Closes the connection (politely, where it is open); idempotent.
    virtual void close() = 0;
};

// Opens connections. A URL the platform cannot open gives a transport that
// is already closed, with the reason, never a null one or an exception.
class Network {
public:
    virtual ~Network() = default;
    virtual std::unique_ptr<Transport> connect(const std::string& url) = 0;
};

// The network of a build or a world that has none: every connection is
// closed at once, saying so.
class NoNetwork : public Network {
public:
    static constexpr const char* kReason = "this build has no network";
    std::unique_ptr<Transport> connect(const std::string& url) override;
};

// A transport that is closed from the start, with its reason.
std::unique_ptr<Transport> closedTransport(std::string reason);

}  // namespace engine::net
