/*
 * Joins in-process transports to a relay core by direct calls, with no socket and no thread.
 * connect() gives the caller a Link and keeps a raw pointer to it in links_ under the client's id.
 * A sent text goes through arrive() into the core, and pump() then moves the core's deliveries
 * into the Links' inboxes, where they stay until receive(). A Link that closes itself reports
 * through gone(); one closed from the relay's side loses its pointer back, so it may outlive the
 * relay.
 */
#include "game/online/LoopbackRelay.h"

#include <chrono>
#include <deque>
#include <utility>

namespace online_test {

namespace net = engine::net;

class LoopbackRelay::Link final : public net::Transport {
public:
    Link(LoopbackRelay& relay, relay::ClientId id) : relay_(&relay), id_(id) {}
    // Closing here takes the raw pointer out of links_ before it dangles.
    ~Link() override { close(); }

    void send(std::string text) override {
        if (status_ == Status::Open) relay_->arrive(id_, text);
    }
    std::vector<std::string> receive() override {
        std::vector<std::string> out(inbox_.begin(), inbox_.end());
        inbox_.clear();
        return out;
    }
    void wait(std::chrono::milliseconds) override {}
    Status status() const override { return status_; }
    std::string closeReason() const override { return reason_; }
    void close() override {
        if (status_ == Status::Closed) return;
        status_ = Status::Closed;
        reason_ = "closed by the game";
        if (relay_ != nullptr) relay_->gone(id_);
    }

    void deliver(std::string text) { inbox_.push_back(std::move(text)); }
    void closedByRelay(std::string reason) {
        status_ = Status::Closed;
        reason_ = std::move(reason);
        relay_ = nullptr;
    }

private:
    LoopbackRelay* relay_;
    relay::ClientId id_;
    Status status_ = Status::Open;
    std::string reason_;
    std::deque<std::string> inbox_;
};

namespace {

// The devices run frames as fast as the test steps them, faster than a
// display: a limit of messages per second of wall time does not apply.
relay::RelayLimits unpacedLimits() {
    relay::RelayLimits limits;
    limits.messagesPerSecond = 0;
    return limits;
}

}  // namespace

// The draws come from a counter stepped by a fixed amount, so their sequence repeats from run to
// run.
LoopbackRelay::LoopbackRelay()
    : core_(
          store_, [] { return std::chrono::steady_clock::now(); }, [this] { return draws_ += 0x9e3779b9u; },
          KELVORA_VERSION, unpacedLimits()) {}

LoopbackRelay::~LoopbackRelay() {
    for (auto& [id, link] : links_) link->closedByRelay("the relay went away");
}

std::unique_ptr<net::Transport> LoopbackRelay::connect(const std::string&) {
    if (vanished_) return net::closedTransport("nothing listens there");
    const relay::ClientId id = next_++;
    auto link = std::make_unique<Link>(*this, id);
    links_[id] = link.get();
    core_.connect(id);
    return link;
}

void LoopbackRelay::arrive(relay::ClientId from, const std::string& text) {
    ++messagesIn_;
    core_.receive(from, text);
    pump();
}

void LoopbackRelay::gone(relay::ClientId id) {
    // Erased before the pump, which must not deliver to a Link that may be in its destructor.
    links_.erase(id);
    core_.disconnect(id);
    pump();
}

void LoopbackRelay::pump() {
    core_.tick();
    for (relay::Delivery& delivery : core_.takeDeliveries()) {
        const auto it = links_.find(delivery.to);
        if (it == links_.end()) continue;
        // Text goes in before the close is handled: a closed Link can still hand out its inbox.
        if (!delivery.text.empty()) it->second->deliver(std::move(delivery.text));
        if (delivery.close) {
            it->second->closedByRelay(delivery.closeReason);
            links_.erase(it);
        }
    }
}

void LoopbackRelay::drop(relay::ClientId id) {
    const auto it = links_.find(id);
    if (it == links_.end()) return;
    // Closed this way, the Link does not call gone(), so the core is told below.
    it->second->closedByRelay("the network went away");
    links_.erase(it);
    core_.disconnect(id);
    pump();
}

void LoopbackRelay::vanish() {
    vanished_ = true;
    for (auto& [id, link] : links_) link->closedByRelay("the relay went away");
    links_.clear();
}

}  // namespace online_test
