/*
 * Opens a new WebSocketTransport per connect() and gives its ownership to the caller.
 */
#include "engine/web/WebSocketNetwork.h"

#include "engine/web/WebSocketTransport.h"

namespace engine {

std::unique_ptr<net::Transport> WebSocketNetwork::connect(const std::string& url) {
    return std::make_unique<WebSocketTransport>(url);
}

}  // namespace engine
