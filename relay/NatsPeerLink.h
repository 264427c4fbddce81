// The relay processes of one NATS reach each other's games through a
// subject per side of a room, kelvora.room.CODE.to1 and .to2: a process
// subscribes to the sides it holds, and publishes to the others. A notice
// travels as its kind and side, the tap's place in the log and the text:
// "m 2 17 {...}".
//
// Heard notices come on the connection's poster thread. The connection
// must outlive the link; not for threads.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "relay/NatsConnection.h"
#include "relay/PeerLink.h"

namespace relay {

class NatsPeerLink final : public PeerLink {
public:
    using Heard = std::function<void(const std::string& code, int toSide, const PeerNotice& notice)>;

    NatsPeerLink(NatsConnection& nats, Heard heard);

    void hold(const std::string& code, int side) override;
    void release(const std::string& code, int side) override;
    void send(const std::string& code, int toSide, const PeerNotice& notice) override;

    static std::string subjectOf(const std::string& code, int side);
    static std::string encode(const PeerNotice& notice);
    // None when the subject or the data is not one of ours.
    static std::optional<std::pair<std::string, int>> parseSubject(const std::string& subject);
    static std::optional<PeerNotice> decode(const std::string& data);

private:
    NatsConnection& nats_;
    std::map<std::pair<std::string, int>, natsSubscription*> held_;
};

}  // namespace relay
