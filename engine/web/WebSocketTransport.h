// A connection to the relay on the browser's WebSocket (emscripten's
// websocket API): the browser's event loop delivers the open, each message
// and the close to callbacks that only queue them; receive() hands the
// messages over, and wait() returns at once, since nothing can arrive until
// the page gives the browser its loop back.
//
// Ownership and call order as net::Transport says. The constructor opens
// the socket at once; an address the browser would refuse leaves it Closed
// with the reason. Destruction closes the socket politely and detaches the
// callbacks, so none reaches a transport that has gone.
#pragma once

#include <string>
#include <vector>

#include "engine/net/Transport.h"

struct EmscriptenWebSocketOpenEvent;
struct EmscriptenWebSocketMessageEvent;
struct EmscriptenWebSocketCloseEvent;

namespace engine {

class WebSocketTransport final : public net::Transport {
public:
    // The WebSocket close code of a normal close.
    static constexpr unsigned short kNormalClose = 1000;

    explicit WebSocketTransport(const std::string& url);
    ~WebSocketTransport() override;
    WebSocketTransport(const WebSocketTransport&) = delete;
    WebSocketTransport& operator=(const WebSocketTransport&) = delete;

    void send(std::string text) override;
    std::vector<std::string> receive() override;
    void wait(std::chrono::milliseconds) override {}
    Status status() const override { return status_; }
    std::string closeReason() const override { return reason_; }
    void close() override;

private:
    static int onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self);
    static int onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self);
    static int onClose(int, const EmscriptenWebSocketCloseEvent* event, void* self);
    void closeWith(std::string reason);
    // Detaches the callbacks and lets go of the socket.
    void release();

    std::string url_;
    int socket_ = 0;  // 0: none
    Status status_ = Status::Connecting;
    std::string reason_;
    std::vector<std::string> outbox_;
    std::vector<std::string> inbox_;
};

}  // namespace engine
