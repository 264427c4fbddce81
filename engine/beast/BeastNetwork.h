// The desktop's and the headless runner's network: each connect() opens a
// BeastTransport to a ws:// address. It holds nothing between connections,
// so the connections it made may outlive it.
#pragma once

#include <memory>
#include <string>

#include "engine/net/Transport.h"

namespace engine {

class BeastNetwork final : public net::Network {
public:
    std::unique_ptr<net::Transport> connect(const std::string& url) override;
};

}  // namespace engine
