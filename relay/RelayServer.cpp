/*
 * Runs the relay's sockets, timers and signals on one io_context and feeds what happens there to
 * the core. Connections report through the callbacks in events_, which call the core and then
 * deliver(), the one place where the core's answers reach the sockets. A connection's id ties
 * together connections_, addressOf_ or overflow_, and the core's own client. stop() sets
 * stopping_, after which accepting and ticking are not started again, and run() returns when the
 * io_context has nothing left to wait for.
 */
#include "relay/RelayServer.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <utility>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include "relay/MemoryRoomStore.h"
#include "relay/NatsPeerLink.h"
#include "relay/NatsRoomStore.h"

namespace relay {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

std::unique_ptr<RoomStore> storeFor(NatsConnection* nats) {
    if (nats != nullptr) return std::make_unique<NatsRoomStore>(*nats);
    return std::make_unique<MemoryRoomStore>();
}

}  // namespace

// Members are built in the order the class declares them: jitter_ draws from the entropy before
// core_ takes it by move, and nats_ exists before store_ is chosen from it.
RelayServer::RelayServer(RelayOptions options, Entropy entropy)
    : options_(std::move(options)),
      jitter_(entropy()),
      nats_(options_.nats.empty() ? nullptr
                                  : std::make_unique<NatsConnection>([this](const std::string& line) { log(line); })),
      store_(storeFor(nats_.get())),
      core_(
          *store_, [] { return std::chrono::steady_clock::now(); }, std::move(entropy), KELVORA_VERSION,
          options_.limits, [this](const std::string& line) { log(line); }),
      acceptor_(io_),
      signals_(io_, SIGINT, SIGTERM),
      ticker_(io_),
      deadline_(io_) {
    if (nats_) {
        // NATS work is posted to io_, so it runs in turn with the socket callbacks and the core
        // needs no lock. The link is set here, before run() can accept a first connection.
        nats_->setPoster([this](NatsConnection::Work work) { asio::post(io_, std::move(work)); });
        peers_ =
            std::make_unique<NatsPeerLink>(*nats_, [this](const std::string& code, int side, const PeerNotice& notice) {
                core_.fromPeer(code, side, notice);
                deliver();
            });
        core_.setPeers(*peers_);
    }
    events_.admit = [this](std::uint64_t id, const std::string& origin) { return admit(id, origin); };
    events_.health = [this] { return "{\"status\":\"ok\",\"rooms\":" + std::to_string(core_.roomCount()) + "}\n"; };
    events_.log = [this](const std::string& line) { log(line); };
    events_.opened = [this](std::uint64_t id) {
        const auto address = addressOf_.find(id);
        core_.connect(id, address == addressOf_.end() ? std::string() : address->second);
        deliver();
    };
    events_.received = [this](std::uint64_t id, std::string_view text) {
        core_.receive(id, text);
        deliver();
    };
    events_.closed = [this](std::uint64_t id) {
        connections_.erase(id);
        overflow_.erase(id);
        // Only a counted connection has an entry here, so one in overflow_ lowers no count when it
        // closes. An address whose count reaches zero is dropped, which keeps the map to addresses
        // now connected.
        if (const auto address = addressOf_.find(id); address != addressOf_.end()) {
            if (--perAddress_[address->second] <= 0) perAddress_.erase(address->second);
            addressOf_.erase(address);
        }
        core_.disconnect(id);
        deliver();
        // The deadline is the last thing io_ waits for during a stop; cancelling it lets run()
        // return without sitting out the rest of kCloseDeadline.
        if (stopping_ && connections_.empty()) deadline_.cancel();
    };
}

// Members are destroyed in reverse order, io_ before nats_, so NATS is closed here while the
// io_context its callbacks post to still exists.
RelayServer::~RelayServer() {
    if (nats_) nats_->close();
}

// Each step runs only if the one before succeeded, and the port is opened last, so no game can
// connect while the certificate or NATS has failed. Only the first address the host resolves to is
// used.
std::string RelayServer::listen() {
    if (options_.tls) {
        std::string failure;
        tls_ = makeServerTls(*options_.tls, failure);
        if (!tls_) return failure;
    }
    if (nats_) {
        if (std::string error = nats_->open(options_.nats); !error.empty()) return error;
    }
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
        // Closing the acceptor in stop() completes the pending accept with an error; returning
        // here keeps it from being started again.
        if (stopping_) return;
        if (!error) {
            const std::uint64_t id = nextId_++;
            boost::system::error_code unknown;
            // A tap goes out at once: Nagle's wait for the previous
            // packet's acknowledgement would hold it for tens of ms.
            socket.set_option(tcp::no_delay(true), unknown);
            const std::string address = socket.remote_endpoint(unknown).address().to_string();
            const auto have = perAddress_.find(address);
            if (have != perAddress_.end() && have->second >= options_.limits.connectionsPerAddress) {
                // With a limit of 8, the ninth connection lands here. It still gets a Connection,
                // so that admit() can give it the reason, but takes no place in the count.
                overflow_.insert(id);
            } else {
                ++perAddress_[address];
                addressOf_[id] = address;
            }
            auto connection = std::make_shared<Connection>(std::move(socket), tls_.get(), id, events_,
                                                           options_.limits.handshake, options_.testDelay, jitter_);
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
        // Cancelling the timer does not recall a handler already queued without an error, so
        // stopping_ is checked as well.
        if (!error && !stopping_) tick();
    });
}

void RelayServer::stop() {
    stopping_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    ticker_.cancel();
    // The core's byes are handed out before the loop below shuts down every connection still
    // there, so games get their reason first.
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
        // An error means the timer was cancelled because the last connection closed in time.
        if (error) return;
        for (const auto& [id, weak] : connections_) {
            if (const auto connection = weak.lock()) connection->abort();
        }
    });
}

void RelayServer::deliver() {
    for (Delivery& delivery : core_.takeDeliveries()) {
        // A delivery may name a connection that has closed since; its text is dropped.
        const auto it = connections_.find(delivery.to);
        const auto connection = it == connections_.end() ? nullptr : it->second.lock();
        if (connection) {
            connection->send(std::move(delivery.text), delivery.close, std::move(delivery.closeReason),
                             delivery.closeCode);
        }
    }
}

std::optional<Refusal> RelayServer::admit(std::uint64_t id, const std::string& origin) {
    const std::vector<std::string>& allowed = options_.limits.allowedOrigins;
    std::optional<Refusal> refusal;
    // The address limit is checked before the Origin, so a connection that breaks both is told
    // kTooMany.
    if (overflow_.count(id) != 0) {
        refusal =
            Refusal{std::string(Over::kTooMany), "More than " + std::to_string(options_.limits.connectionsPerAddress) +
                                                     " connections came from this address."};
    } else if (!allowed.empty() && !origin.empty() &&
               std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) {
        // A page's Origin says which site opened the socket; a game on a
        // device sends none, and plays anywhere.
        refusal = Refusal{std::string(Over::kOrigin), "This relay does not serve the site " + origin + "."};
    }
    if (refusal) log("connection " + std::to_string(id) + " closed, " + refusal->code + ": " + refusal->reason);
    return refusal;
}

void RelayServer::log(const std::string& line) const {
    std::cerr << "relay: " << line << std::endl;
}

}  // namespace relay
