// The relay's rules, without sockets: it greets games, measures their round
// trip, pairs them in rooms, forwards what one side sends to the other,
// keeps each room's input log for a rejoin, compares the two sides' state
// hashes, and ends rooms that finished, fell out of step, lost a player for
// good or sat unused. It never simulates.
//
// The server calls connect, receive and disconnect as its connections come,
// speak and go, tick about once a second, and shutdown once at the end;
// after each call, takeDeliveries() gives what to send (in order) and which
// connections to close. A connection the core closed is forgotten at once:
// a later disconnect for it does nothing. The store and the clock must
// outlive the core; the core is not for threads.
//
// With a PeerLink (setPeers, before the first connect) the room's other
// side may be played through another relay process over a shared store:
// what this process has for a side it holds no game of goes through the
// link, and the server hands what the link brings to fromPeer(), then
// takes the deliveries as after any other call.
//
// It holds each client to RelayLimits: a message too long or too many a
// second, silence, a tap the sender could not fairly make (which hands the
// other player the match by forfeit) and room codes guessed from one
// address. Of a client it keeps only what its connection needs; of an
// address, only its wrong codes of the last minute.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Protocol.h"
#include "relay/PeerLink.h"
#include "relay/RelayLimits.h"
#include "relay/RoomStore.h"

namespace relay {

using ClientId = std::uint64_t;
using Clock = std::function<TimePoint()>;
// 32 bits a call that cannot be guessed.
using Entropy = std::function<std::uint32_t()>;
// One line for the operator, without player data.
using Log = std::function<void(const std::string& line)>;

// A message for one connection; with `close`, the connection is closed
// after it, with `closeReason` in the WebSocket close.
struct Delivery {
    ClientId to = 0;
    std::string text;
    bool close = false;
    std::string closeReason;
    std::uint16_t closeCode = CloseCode::kNormal;
};

class RelayCore {
public:
    static constexpr std::chrono::minutes kCodeLifetime{10};
    static constexpr std::chrono::seconds kRejoinWindow{20};
    // Round trips measured before a game may start a match; the slowest counts.
    static constexpr int kRoundTripSamples = 3;
    // Hashes kept waiting for the other side's, per room.
    static constexpr std::size_t kMaxPendingHashes = 64;
    // How long a room's frames progress may wait in memory before the store
    // hears it.
    static constexpr std::chrono::milliseconds kSaveEvery{500};

    RelayCore(RoomStore& store, Clock clock, Entropy entropy, std::string version, RelayLimits limits = {},
              Log log = {});

    // `address` is where the connection comes from, for the wrong codes.
    void connect(ClientId id, const std::string& address = {});
    void receive(ClientId id, std::string_view text);
    void disconnect(ClientId id);
    void tick();
    void shutdown();
    std::vector<Delivery> takeDeliveries();
    // The link must outlive the core.
    void setPeers(PeerLink& peers) { peers_ = &peers; }
    // A notice from another relay for the side `toSide` of room `code`.
    void fromPeer(const std::string& code, int toSide, const PeerNotice& notice);

    std::size_t clientCount() const { return clients_.size(); }
    // The rooms this process holds a side of.
    std::size_t roomCount() const { return seats_.size(); }

private:
    enum class Phase { Greeting, Lobby, InRoom };
    struct Client {
        Phase phase = Phase::Greeting;
        std::string room;
        int side = 0;
        std::uint64_t pingId = 0;
        std::optional<TimePoint> pingSent;
        int samples = 0;
        std::chrono::steady_clock::duration slowest{};
        std::string address;
        TimePoint lastHeard{};
        bool keptAlive = false;  // pinged for its silence
        TimePoint windowStart{};
        int inWindow = 0;
        // The last frame this connection sent a hash of.
        std::int64_t hashedThrough = -1;
    };
    // An address's wrong room codes in the current window.
    struct Guesses {
        TimePoint windowStart{};
        int wrong = 0;
        std::optional<TimePoint> refusedUntil;
    };
    // Which connection plays each side of a room here, and since when a
    // side of a started match has been gone; and per side, the place in the
    // log below which its game has every tap of the other side (from a
    // rejoin's replay or as they were forwarded). `record` is the room as this
    // process last read or wrote it, ahead of the store by the frames
    // progress (`unsaved`) that it writes at most every kSaveEvery.
    struct Seats {
        std::array<ClientId, 2> client{0, 0};
        std::array<std::optional<TimePoint>, 2> goneSince;
        std::array<std::int64_t, 2> given{0, 0};
        std::optional<RoomRecord> record;
        bool unsaved = false;
        TimePoint savedAt{};
    };

    void handle(ClientId id, Client& client, const engine::net::Message& message);
    // Whether the message keeps within the client's rate.
    bool withinRate(Client& client, const engine::net::Message& message);
    // Frames that close new frames and hashes of frames not hashed before
    // come as fast as the match runs (a game catching up after a stall, or
    // replaying after a rejoin, sends many at once): they count for no rate,
    // as the lockstep bounds them (past the room's reach is cheating).
    bool progresses(Client& client, const engine::net::Message& message);
    // The furthest frame a fair game may name: the last frame both sides
    // closed, plus the delay and the slack.
    std::int64_t reachOf(const RoomRecord& room) const;
    // The reason a tap breaks the room's rules, or empty.
    std::string unfairTap(const Client& client, const RoomRecord& room, const engine::net::Input& tap) const;
    // Counts a wrong code from the client's address; true when that was one
    // too many and the client is closed.
    bool wrongCode(ClientId id, const Client& client);
    bool refused(const std::string& address);
    void watchSilence(TimePoint now);
    void greet(ClientId id, Client& client, const engine::net::Hello& hello);
    void create(ClientId id, Client& client, bool quick);
    void join(ClientId id, Client& client, const std::string& code);
    void quick(ClientId id, Client& client);
    void rejoin(ClientId id, Client& client, const engine::net::Rejoin& rejoin);
    void pong(ClientId id, Client& client, const engine::net::Pong& pong);
    void play(ClientId id, Client& client, const engine::net::Message& message);
    void input(ClientId id, Client& client, RoomRecord& room, engine::net::Input input);
    void frames(ClientId id, Client& client, RoomRecord& room, engine::net::Frames frames);
    void growDelay(ClientId id, Client& client, RoomRecord& room, engine::net::Delay change);
    void hash(Client& client, RoomRecord& room, const engine::net::Hash& hash);
    void leave(Client& client, RoomRecord& room);
    // Marks the room used now; false when it is gone.
    bool touch(const std::string& code);
    // The record of a room held here, read from the store once; else none.
    RoomRecord* held(const std::string& code);
    // store_.change, carrying the frames progress not yet written and
    // keeping the held record up to date with what was written.
    std::optional<RoomRecord> changeRoom(const std::string& code, const RoomEdit& edit);
    // Takes a record read from the store as the held one, keeping the frames
    // this process has seen past it.
    void adopt(Seats& seats, const RoomRecord& room);
    // Writes the room's unsaved progress now.
    void save(const std::string& code);

    void seat(ClientId id, Client& client, const std::string& code, int side);
    // Side 2 of an open room, if no other game took it first.
    bool takeSideTwo(const std::string& code);
    void takeUp(ClientId id, Client& client, const std::string& code);
    // Writes the client's round trip in its room once measured, then tries
    // to start the room.
    void markReady(Client& client);
    void tryStart(const std::string& code);
    void sendPing(ClientId id, Client& client);
    std::string freshCode();

    void send(ClientId id, const engine::net::Message& message);
    // To the game on a side of a room: here, or through the link to the
    // process that holds it (`logged`: a tap's place in the log).
    void deliverTo(const std::string& code, int side, const engine::net::Message& message, std::int64_t logged = -1);
    void tellPeers(const std::string& code, int toSide, PeerNotice notice);
    // Gives the game on `side`, if it plays here, the other side's logged
    // taps it lacks: a relay that went away may have logged taps whose
    // forwarding never arrived, and the other side's game, back, closes
    // their frames again.
    void giveMissedTaps(const std::string& code, int side, const std::vector<LoggedInput>& log);
    // Hands a message from a peer to the game on `side` here, unless it is
    // a tap that game was given already.
    void passOn(Seats& seats, int side, const PeerNotice& notice);
    // Keeps the held record's frames and delay up to date with what the
    // other side's process forwards.
    void heardForwarded(Seats& seats, const std::string& text);
    // Another process took up the side: this one lets it go.
    void letGo(const std::string& code, int side);
    // The last message to a connection: the close follows it.
    void bye(ClientId id, std::string_view code, const std::string& reason);
    // Bye and close; the connection is forgotten, and its room hears it left.
    void dismiss(ClientId id, std::string_view code, const std::string& reason);
    // The connection's seat is given up: a room not yet started ends, a
    // started one waits kRejoinWindow for it.
    void unseat(ClientId id, Client& client);
    // Bye to each side still here, and the room is gone.
    void endRoom(const std::string& code, std::string_view byeCode, const std::array<std::string, 2>& reasons);
    // Closes a client over a limit, with a log line; a cheat loses its match.
    void overLimit(ClientId id, std::string_view code, const std::string& reason);
    void log(const std::string& line) const;

    RoomStore& store_;
    Clock clock_;
    Entropy entropy_;
    std::string version_;
    RelayLimits limits_;
    Log log_;
    PeerLink* peers_ = nullptr;
    std::map<ClientId, Client> clients_;
    std::map<std::string, Guesses> guesses_;
    std::map<std::string, Seats> seats_;
    std::vector<Delivery> deliveries_;
    std::uint64_t nextPingId_ = 1;
};

}  // namespace relay
