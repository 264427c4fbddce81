/*
 * Connecting begins inside the constructor, so an unusable address yields a Closed transport, not
 * null.
 */
#include "engine/beast/BeastNetwork.h"

#include "engine/beast/BeastTransport.h"

namespace engine {

std::unique_ptr<net::Transport> BeastNetwork::connect(const std::string& url) {
    return std::make_unique<BeastTransport>(url);
}

}  // namespace engine
