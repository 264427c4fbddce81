#include "relay/RelayServer.h"

#include <csignal>
#include <utility>

#include <boost/asio/ip/address.hpp>

namespace relay {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

RelayServer::RelayServer(RelayOptions options, Entropy entropy)
    : options_(std::move(options)),
      jitter_(entropy()),
      core_(
          store_, [] { return std::chrono::steady_clock::now(); }, std::move(entropy), KELVORA_VERSION),
      acceptor_(io_),
      signals_(io_, SIGINT, SIGTERM),
      ticker_(io_),
      deadline_(io_) {
    events_.opened = [this](std::uint64_t id) {
        core_.connect(id);
        deliver();
    };
    events_.received = [this](std::uint64_t id, const std::string& text) {
        core_.receive(id, text);
        deliver();
    };
    events_.closed = [this](std::uint64_t id) {
        connections_.erase(id);
        core_.disconnect(id);
        deliver();
        if (stopping_ && connections_.empty()) deadline_.cancel();
    };
}

std::string RelayServer::listen() {
    boost::system::error_code error;
    tcp::resolver resolver(io_);
    const auto endpoints = resolver.resolve(options_.host, std::to_string(options_.port), error);
    if (error || endpoints.empty()) return "cannot find the host " + options_.host + ": " + error.message();
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (!error) return {};
    return "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + error.message();
}

std::uint16_t RelayServer::port() const {
    boost::system::error_code error;
    return acceptor_.local_endpoint(error).port();
}

void RelayServer::run() {
    accept();
    tick();
    signals_.async_wait([this](const boost::system::error_code& error, int) {
        if (!error) stop();
    });
    io_.run();
}

void RelayServer::accept() {
    acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (stopping_) return;
        if (!error) {
            const std::uint64_t id = nextId_++;
            auto connection = std::make_shared<Connection>(std::move(socket), id, events_, options_.testDelay, jitter_);
            connections_[id] = connection;
            connection->start();
        }
        accept();
    });
}

void RelayServer::tick() {
    core_.tick();
    deliver();
    ticker_.expires_after(kTickEvery);
    ticker_.async_wait([this](const boost::system::error_code& error) {
        if (!error && !stopping_) tick();
    });
}

void RelayServer::stop() {
    stopping_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    ticker_.cancel();
    core_.shutdown();
    deliver();
    // What the core did not know (a connection still in its handshake) is
    // closed without a bye.
    for (const auto& [id, weak] : connections_) {
        if (const auto connection = weak.lock()) connection->shutdown();
    }
    if (connections_.empty()) return;
    deadline_.expires_after(kCloseDeadline);
    deadline_.async_wait([this](const boost::system::error_code& error) {
        if (error) return;
        for (const auto& [id, weak] : connections_) {
            if (const auto connection = weak.lock()) connection->abort();
        }
    });
}

void RelayServer::deliver() {
    for (Delivery& delivery : core_.takeDeliveries()) {
        const auto it = connections_.find(delivery.to);
        const auto connection = it == connections_.end() ? nullptr : it->second.lock();
        if (connection) connection->send(std::move(delivery.text), delivery.close, std::move(delivery.closeReason));
    }
}

}  // namespace relay
