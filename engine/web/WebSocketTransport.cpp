/*
 * Moves a connection one way, from Connecting through Open to Closed or straight to Closed, over
 * emscripten's WebSocket calls. The constructor checks the address, creates the socket and
 * registers callbacks that find the transport through their user pointer. Texts sent early wait in
 * the outbox until onOpen, and arriving ones wait in the inbox until receive(). closeWith()
 * settles the state and reason once, while release() gives up the socket handle separately,
 * because a closing socket still needs it.
 */
#include "engine/web/WebSocketTransport.h"

#include <emscripten.h>
#include <emscripten/websocket.h>

#include <utility>

namespace {

// What the browser's WebSocket constructor would throw on, found first: an
// exception thrown there would end the whole module.
enum Refusal { kUsable = 0, kNotAnAddress = 1, kNotWebSocket = 2, kFragment = 3, kMixedContent = 4 };

}  // namespace

// clang-format off
EM_JS(int, kelvora_html5_socket_refusal, (const char* url), {
    var parsed;
    try {
        // URL throws on text without a scheme, such as "localhost". "localhost:8081" does parse,
        // with "localhost:" as its protocol, and is refused by the next check instead.
        parsed = new URL(UTF8ToString(url));
    } catch (e) {
        // The numbers returned here are the values of Refusal, which JavaScript cannot see, so the
        // two must change together.
        return 1;
    }
    if (parsed.protocol !== "ws:" && parsed.protocol !== "wss:") return 2;
    if (parsed.hash) return 3;
    var securePage = typeof location !== "undefined" && location.protocol === "https:";
    if (securePage && parsed.protocol === "ws:") return 4;
    return 0;
});
// clang-format on

namespace engine {
namespace {

std::string refusalReason(int refusal, const std::string& url) {
    const std::string quoted = "\"" + url + "\"";
    switch (refusal) {
        case kNotAnAddress:
            return quoted + " is not a relay address (for example ws://localhost:8081)";
        case kNotWebSocket:
            return quoted + " is not a relay address: it must start with ws:// or wss://";
        case kFragment:
            return quoted + " is not a relay address: it must not end in a #fragment";
        case kMixedContent:
            return "a page served over https can only reach a wss:// relay, not " + quoted;
        default:
            return {};
    }
}

}  // namespace

WebSocketTransport::WebSocketTransport(const std::string& url) : url_(url) {
    const int refusal = kelvora_html5_socket_refusal(url.c_str());
    if (refusal != kUsable) {
        // No socket exists on this path, so no callback will follow; the caller learns of the
        // refusal from status() and closeReason().
        closeWith(refusalReason(refusal, url));
        return;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    // A valid handle is positive; zero or a negative result means that creation failed.
    if (socket <= 0) {
        closeWith("this browser cannot open a WebSocket to " + url);
        return;
    }
    // The browser delivers events only after this code returns to its loop, so callbacks set after
    // creation still see the open.
    socket_ = socket;
    emscripten_websocket_set_onopen_callback(socket_, this, &WebSocketTransport::onOpen);
    emscripten_websocket_set_onmessage_callback(socket_, this, &WebSocketTransport::onMessage);
    emscripten_websocket_set_onclose_callback(socket_, this, &WebSocketTransport::onClose);
}

WebSocketTransport::~WebSocketTransport() {
    // close() needs the handle that release() deletes, hence the order. Once onClose has run, both
    // do nothing.
    close();
    release();
}

void WebSocketTransport::send(std::string text) {
    if (status_ == Status::Closed) return;
    // A browser's WebSocket throws if asked to send while it is still connecting, so the text is
    // kept for onOpen.
    if (status_ == Status::Connecting) {
        outbox_.push_back(std::move(text));
        return;
    }
    emscripten_websocket_send_utf8_text(socket_, text.c_str());
}

std::vector<std::string> WebSocketTransport::receive() {
    // Leaves an empty inbox behind, so each message is handed over once. Messages that came before
    // a close can still be collected after it.
    return std::exchange(inbox_, {});
}

void WebSocketTransport::close() {
    if (status_ == Status::Closed) return;
    // The browser sends the queued messages before the close.
    if (socket_ > 0) emscripten_websocket_close(socket_, kNormalClose, "");
    // Recording the reason now means the browser's later close event finds the state Closed and
    // cannot replace it.
    closeWith(kClosedByGame);
}

int WebSocketTransport::onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto& transport = *static_cast<WebSocketTransport*>(self);
    if (transport.status_ != Status::Connecting) return EM_TRUE;
    // Must come before the loop: while the status is Connecting, send() would put each text back
    // into the outbox.
    transport.status_ = Status::Open;
    for (const std::string& text : std::exchange(transport.outbox_, {})) transport.send(text);
    return EM_TRUE;
}

int WebSocketTransport::onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    auto& transport = *static_cast<WebSocketTransport*>(self);
    // The protocol is text only; a text's bytes end in a terminating zero.
    if (transport.status_ != Status::Open || !event->isText || event->numBytes == 0) return EM_TRUE;
    // numBytes counts the terminating zero: "hi" arrives as 3 and is stored as 2 characters.
    transport.inbox_.emplace_back(reinterpret_cast<const char*>(event->data), event->numBytes - 1);
    return EM_TRUE;
}

int WebSocketTransport::onClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
    auto& transport = *static_cast<WebSocketTransport*>(self);
    const std::string why = event->reason;
    // The browser says nothing of why a connection failed, by design.
    if (transport.status_ == Status::Connecting) {
        transport.closeWith("could not reach the relay at " + transport.url_);
    } else if (event->wasClean && !why.empty()) {
        transport.closeWith("the relay closed the connection: " + why);
    } else if (event->wasClean) {
        transport.closeWith("the relay closed the connection");
    } else {
        // The code helps here because no reason text is shown; 1006, for example, is what browsers
        // report when no close frame arrived.
        transport.closeWith("lost the connection to the relay at " + transport.url_ + " (code " +
                            std::to_string(event->code) + ")");
    }
    // Also runs when the game closed first, since close() leaves the handle in place.
    transport.release();
    return EM_TRUE;
}

void WebSocketTransport::closeWith(std::string reason) {
    if (status_ == Status::Closed) return;
    status_ = Status::Closed;
    reason_ = std::move(reason);
    outbox_.clear();
}

void WebSocketTransport::release() {
    if (socket_ <= 0) return;
    emscripten_websocket_delete(socket_);
    // Zero makes a second release() do nothing, so the destructor may follow onClose.
    socket_ = 0;
}

}  // namespace engine
