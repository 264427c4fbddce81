/*
 * Supplies connections that are closed from the start: NoNetwork::connect() ignores the URL and
 * hands its fixed reason to closedTransport(), whose object does no I/O and keeps nothing but that
 * string.
 */
#include "engine/net/Transport.h"

#include <utility>

namespace engine::net {
namespace {

class ClosedTransport final : public Transport {
public:
    explicit ClosedTransport(std::string reason) : reason_(std::move(reason)) {}
    void send(std::string) override {}
    std::vector<std::string> receive() override { return {}; }
    // Returns at once whatever the limit, so a loop paced by wait() has to check status() or it
    // spins.
    void wait(std::chrono::milliseconds) override {}
    Status status() const override { return Status::Closed; }
    std::string closeReason() const override { return reason_; }
    void close() override {}

private:
    std::string reason_;
};

}  // namespace

std::unique_ptr<Transport> closedTransport(std::string reason) {
    return std::make_unique<ClosedTransport>(std::move(reason));
}

std::unique_ptr<Transport> NoNetwork::connect(const std::string&) {
    return closedTransport(kReason);
}

}  // namespace engine::net
