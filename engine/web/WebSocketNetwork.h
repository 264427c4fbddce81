// The web page's network: each connect() opens a WebSocketTransport on the
// browser's WebSocket. It holds nothing between connections.
#pragma once

#include <memory>
#include <string>

#include "engine/net/Transport.h"

namespace engine {

class WebSocketNetwork final : public net::Network {
public:
    std::unique_ptr<net::Transport> connect(const std::string& url) override;
};

}  // namespace engine
