// The relay's sockets on one thread: it listens, turns each accepted
// connection into a Connection, hands what the connections say to the
// RelayCore and carries out what the core answers, ticks the core once a
// second, and on SIGINT or SIGTERM says bye to every game ("The server is
// restarting", so that games try again) and closes. It turns away more than
// the allowed connections from one address and an Origin not allowed, and
// answers GET /healthz on the same port with the room count. Given a
// certificate and its key it speaks only TLS: wss:// and https. Its log lines
// (rooms, limits) go to standard error.
//
// With a NATS address in its options it shares its rooms with the other
// relays of that NATS (NatsRoomStore, NatsPeerLink); without, they are in
// its memory.
//
// Call listen() once (it reaches NATS first, if asked); when it succeeds, run() serves until a signal and
// returns once every connection is closed (or the close deadline passed).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "relay/Connection.h"
#include "relay/NatsConnection.h"
#include "relay/PeerLink.h"
#include "relay/RelayCore.h"
#include "relay/TlsContext.h"
#include "relay/RoomStore.h"

namespace relay {

struct RelayOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8081;
    std::optional<TestDelay> testDelay;
    RelayLimits limits;
    // Both files, or neither for plain ws://.
    std::optional<TlsFiles> tls;
    std::string nats;  // nats://HOST:PORT, or empty for rooms in memory
};

class RelayServer {
public:
    // How long games get to answer the close at shutdown.
    static constexpr std::chrono::seconds kCloseDeadline{2};
    static constexpr std::chrono::seconds kTickEvery{1};

    // The entropy makes room codes, keys and seeds: it must not be guessable.
    RelayServer(RelayOptions options, Entropy entropy);
    ~RelayServer();

    // An empty string once listening, or what went wrong (a TLS file
    // included).
    std::string listen();
    // The port listened on (the one the system picked for port 0).
    std::uint16_t port() const;
    void run();

private:
    void accept();
    void tick();
    void stop();
    void deliver();
    std::optional<Refusal> admit(std::uint64_t id, const std::string& origin);
    void log(const std::string& line) const;

    RelayOptions options_;
    std::mt19937 jitter_;
    // Closed first of all (see the destructor): its callbacks post to io_.
    std::unique_ptr<NatsConnection> nats_;
    std::unique_ptr<RoomStore> store_;
    std::unique_ptr<PeerLink> peers_;
    RelayCore core_;
    ConnectionEvents events_;
    std::map<std::uint64_t, std::weak_ptr<Connection>> connections_;
    // Where each counted connection comes from, and how many each address has.
    std::map<std::uint64_t, std::string> addressOf_;
    std::map<std::string, int> perAddress_;
    // Connections past their address's allowance, to be told so.
    std::set<std::uint64_t> overflow_;
    std::uint64_t nextId_ = 1;
    bool stopping_ = false;
    std::unique_ptr<boost::asio::ssl::context> tls_;
    // Last, so that the operations it still holds go before what they use.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::signal_set signals_;
    boost::asio::steady_timer ticker_;
    boost::asio::steady_timer deadline_;
};

}  // namespace relay
