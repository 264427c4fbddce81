// The relay's rules in the test's own process, as a network the game's
// worlds connect through: every message crosses as text, in order, at once.
// pump() carries what the relay says to the games' transports.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Transport.h"
#include "relay/MemoryRoomStore.h"
#include "relay/RelayCore.h"

namespace online_test {

class LoopbackRelay : public engine::net::Network {
public:
    LoopbackRelay();
    ~LoopbackRelay() override;

    std::unique_ptr<engine::net::Transport> connect(const std::string& url) override;
    // Delivers what the relay has to say, and lets its clock act (pings, expiry).
    void pump();
    // One game's connection drops without a word (ids count from 1 in the
    // order the games connected).
    void drop(relay::ClientId id);
    // The relay goes away: every connection closes without a word, and no
    // new one opens.
    void vanish();
    // Messages each way so far.
    std::size_t messagesIn() const { return messagesIn_; }

private:
    class Link;
    void arrive(relay::ClientId from, const std::string& text);
    void gone(relay::ClientId id);

    relay::MemoryRoomStore store_;
    relay::RelayCore core_;
    std::uint32_t draws_ = 7;
    relay::ClientId next_ = 1;
    std::map<relay::ClientId, Link*> links_;
    std::size_t messagesIn_ = 0;
    bool vanished_ = false;
};

}  // namespace online_test
