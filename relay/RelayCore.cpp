/*
 * Seats game connections on the two sides of a room, starts the match once both round trips are
 * measured, and carries taps, frames, delays and hashes between the sides until the room ends.
 * Work enters through connect, receive, disconnect, tick and fromPeer; answers pile up in
 * deliveries_ until takeDeliveries hands them over. The store's record of a room is shared between
 * processes, while seats_ keeps a held copy that may run ahead of it, and changeRoom and adopt
 * reconcile the two. Dismissing a client or ending a room erases entries that handlers hold
 * references to, so handlers return straight afterwards or work from copies.
 */
#include "relay/RelayCore.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "engine/net/InputDelay.h"
#include "engine/net/RoomCode.h"

namespace relay {

namespace net = engine::net;

namespace {

// Tries at a code before giving up: with 31^6 codes, a second try is
// already rare.
constexpr int kCodeTries = 16;

int otherSide(int side) {
    return side == 1 ? 2 : 1;
}

// Sides count from 1 and the arrays from 0. A side of 0 would wrap to a huge index, so a side from
// outside has to be checked first, as fromPeer does.
std::size_t seatOf(int side) {
    return static_cast<std::size_t>(side - 1);
}

// A bye's reason as the protocol carries it: a game's own text quoted back
// may hold control characters or run long.
std::string asWords(std::string text) {
    // The cast matters where char is signed: the bytes of a UTF-8 character above ASCII would be
    // negative there, and all would turn into question marks.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    if (text.size() <= net::kMaxWordsBytes) return text;
    // text[end] is the first byte cut off, and it exists because the text is longer than the
    // limit. If it continues a character, the loop backs up to that character's lead byte, which
    // substr then leaves out too.
    std::size_t end = net::kMaxWordsBytes;
    // Not inside a character: UTF-8's continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

double milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

RelayCore::RelayCore(RoomStore& store, Clock clock, Entropy entropy, std::string version, RelayLimits limits, Log log)
    : store_(store),
      clock_(std::move(clock)),
      entropy_(std::move(entropy)),
      version_(std::move(version)),
      limits_(std::move(limits)),
      log_(std::move(log)) {}

void RelayCore::connect(ClientId id, const std::string& address) {
    // Assigning a fresh Client drops whatever an earlier connection with the same id left behind.
    Client& client = clients_[id] = Client{};
    client.address = address;
    client.lastHeard = client.windowStart = clock_();
    // Checked after the client is stored, since overLimit does nothing for an unknown id. It
    // erases the client again, so this has to be the last step.
    if (refused(address)) {
        overLimit(id, Over::kGuessing, "Too many wrong room codes came from this address: try again in a minute.");
    }
}

// Text for an id that was already dismissed is dropped. Size is checked before decoding, and the
// rate after it, because withinRate has to know which kind of message came.
void RelayCore::receive(ClientId id, std::string_view text) {
    const auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& client = it->second;
    client.lastHeard = clock_();
    // Lets watchSilence send another ping in the next silence.
    client.keptAlive = false;
    if (text.size() > limits_.maxMessageBytes) {
        return overLimit(id, Over::kTooLong,
                         "A message of " + std::to_string(text.size()) + " bytes is over the relay's " +
                             std::to_string(limits_.maxMessageBytes) + ".");
    }
    net::Decoded decoded = net::decode(text);
    if (decoded.message && !withinRate(client, *decoded.message)) {
        return overLimit(id, Over::kFlood,
                         "More than " + std::to_string(limits_.messagesPerSecond) + " messages came in a second.");
    }
    if (decoded.message) return handle(id, client, *decoded.message);
    const net::Refusal& refusal = decoded.refusal;
    // This compares the protocol's number; greet compares the game's own version text later.
    if (refusal.kind == net::Refusal::Kind::OtherVersion) {
        return dismiss(id, net::Bye::kVersion,
                       "This game speaks protocol " + std::to_string(refusal.version) + "; the relay speaks protocol " +
                           std::to_string(net::kProtocolVersion) + ". Update the game.");
    }
    dismiss(id, net::Bye::kRefused, "The relay could not read a message: " + refusal.text + ".");
}

// No bye is queued, as the connection is already gone. In a started match unseat keeps the side
// open for a rejoin; before the start it ends the room.
void RelayCore::disconnect(ClientId id) {
    const auto it = clients_.find(id);
    if (it == clients_.end()) return;
    unseat(id, it->second);
    clients_.erase(id);
}

void RelayCore::tick() {
    const TimePoint now = clock_();
    watchSilence(now);
    // An address is forgotten once its window has passed and no refusal is running. A refusal that
    // outlasts the window keeps its entry, or refused() would let the address in early.
    std::erase_if(guesses_, [&](const auto& entry) {
        const Guesses& guesses = entry.second;
        const bool refusing = guesses.refusedUntil && now < *guesses.refusedUntil;
        return !refusing && now - guesses.windowStart >= RelayLimits::kWrongCodeWindow;
    });
    // The codes are copied first because endRoom erases from seats_, which would break a loop
    // running over it.
    std::vector<std::string> codes;
    for (const auto& [code, seats] : seats_) codes.push_back(code);
    for (const std::string& code : codes) {
        // A started room's record here hears every message of both sides.
        const RoomRecord* room = held(code);
        const auto it = seats_.find(code);
        if (room == nullptr || it == seats_.end()) continue;
        if (it->second.unsaved && now - it->second.savedAt >= kSaveEvery) save(code);
        // Copies, because endRoom erases the entry that both room and it point into.
        const TimePoint lastUsed = room->lastUsed;
        const Seats seats = it->second;
        for (int side = 1; side <= 2; ++side) {
            const auto& gone = seats.goneSince[seatOf(side)];
            if (!gone || now - *gone < kRejoinWindow) continue;
            // Only the side that stayed gets words; the reason for the side that is gone stays
            // empty.
            std::array<std::string, 2> reasons;
            reasons[seatOf(otherSide(side))] = "The other player did not come back: you win by forfeit.";
            endRoom(code, net::Bye::kForfeit, reasons);
            // The room no longer exists, so the other side's clock has nothing left to decide.
            break;
        }
        // endRoom above may have erased the room already, hence the look into seats_ first.
        if (seats_.contains(code) && now - lastUsed >= kCodeLifetime) {
            const std::string reason = "Room " + code + " sat unused for 10 minutes and was closed.";
            endRoom(code, net::Bye::kExpired, {reason, reason});
        }
    }
}

void RelayCore::shutdown() {
    // A game sent away rejoins, here later or at another process, from the
    // frames the store has.
    for (const auto& [code, seats] : seats_) save(code);
    // The other side's process times the comeback of each game sent away.
    for (const auto& [code, seats] : peers_ ? seats_ : std::map<std::string, Seats>{}) {
        const std::optional<RoomRecord> room = store_.find(code);
        for (int side = 1; side <= 2 && room && room->started; ++side) {
            // Only a game that plays here, with its opponent not here, needs a notice. When both
            // play here, no other process has a side to time.
            if (seats.client[seatOf(side)] == 0 || seats.client[seatOf(otherSide(side))] != 0) continue;
            tellPeers(code, otherSide(side), {PeerNotice::Kind::Gone, side, {}});
        }
    }
    std::vector<ClientId> ids;
    for (const auto& [id, client] : clients_) ids.push_back(id);
    for (const ClientId id : ids) bye(id, net::Bye::kShutdown, "The server is restarting.");
    // Cleared without unseat, which would end the rooms that have not started. The records stay in
    // the store, and the queued byes stay in deliveries_ for one last takeDeliveries.
    clients_.clear();
    seats_.clear();
}

// The exchange leaves an empty queue, so each delivery is handed out once, in the order it was
// queued.
std::vector<Delivery> RelayCore::takeDeliveries() {
    return std::exchange(deliveries_, {});
}

// Pings and pongs are answered in every phase; anything else must fit the client's phase: hello
// first, then one message that opens or finds a room, then play. Most branches may erase the
// client, so nothing here touches it after calling them.
void RelayCore::handle(ClientId id, Client& client, const net::Message& message) {
    if (const auto* ping = std::get_if<net::Ping>(&message)) return send(id, net::Pong{ping->id});
    if (const auto* answer = std::get_if<net::Pong>(&message)) return pong(id, client, *answer);
    const std::string_view type = net::typeOf(message);
    if (client.phase == Phase::Greeting) {
        const auto* hello = std::get_if<net::Hello>(&message);
        if (hello == nullptr)
            return dismiss(id, net::Bye::kRefused, "A game says hello first, not " + std::string(type) + ".");
        return greet(id, client, *hello);
    }
    if (client.phase == Phase::Lobby) {
        // A store that reports itself unavailable turns away new games with its own text as the
        // reason, but a rejoin is still tried, so a running match can go on.
        const bool opens = !std::holds_alternative<net::Rejoin>(message);
        if (const std::string down = store_.unavailable(); opens && !down.empty()) {
            return dismiss(id, net::Bye::kRefused, down);
        }
        if (std::holds_alternative<net::Create>(message)) return create(id, client, false);
        // The class name is needed: the local pointer join hides the method of the same name.
        if (const auto* join = std::get_if<net::Join>(&message)) return RelayCore::join(id, client, join->code);
        if (std::holds_alternative<net::Quick>(message)) return quick(id, client);
        if (const auto* back = std::get_if<net::Rejoin>(&message)) return rejoin(id, client, *back);
        return dismiss(id, net::Bye::kRefused, "A game outside a room cannot send " + std::string(type) + ".");
    }
    play(id, client, message);
}

// The version texts must be equal. The first measuring ping goes out here, so samples can gather
// while the player is still in the lobby; whichever comes last, the seat or the final sample, gets
// the room marked ready.
void RelayCore::greet(ClientId id, Client& client, const net::Hello& hello) {
    if (hello.version != version_) {
        return dismiss(
            id, net::Bye::kVersion,
            "This game is version " + hello.version + "; the relay speaks " + version_ + ". Update the game.");
    }
    client.phase = Phase::Lobby;
    send(id, net::Welcome{version_});
    sendPing(id, client);
}

void RelayCore::create(ClientId id, Client& client, bool quick) {
    RoomRecord room;
    room.code = freshCode();
    room.quick = quick;
    room.lastUsed = clock_();
    // freshCode only looked for a free code; add has the last word, and its refusal is reported
    // like running out of tries.
    if (room.code.empty() || !store_.add(room)) {
        return dismiss(id, net::Bye::kRefused, "The relay found no free room code; try again.");
    }
    // Queued only once the record is in the store, because quick() looks up every code it takes
    // from the queue.
    if (quick) store_.enqueueQuick(room.code);
    seat(id, client, room.code, 1);
    markReady(client);
}

// The lookup only tells an unknown code from a full room; takeSideTwo decides who gets the seat. A
// room found here may be full by then.
void RelayCore::join(ClientId id, Client& client, const std::string& code) {
    std::optional<RoomRecord> room = store_.find(code);
    if (!room) {
        // True means wrongCode has closed the client already with its own reason.
        if (wrongCode(id, client)) return;
        return dismiss(id, net::Bye::kNoRoom, "There is no room " + code + ": check the code; it may have expired.");
    }
    if (!takeSideTwo(code)) return dismiss(id, net::Bye::kRoomFull, "Room " + code + " already has two players.");
    takeUp(id, client, code);
}

// Codes whose room is gone, started or joined are taken off the queue and dropped along the way.
// When the queue runs out, this game opens a quick room of its own and waits in it.
void RelayCore::quick(ClientId id, Client& client) {
    // A room another process paired meanwhile fails takeSideTwo: the queue
    // may hand it out twice, the room's record takes one game.
    while (const std::optional<std::string> code = store_.takeQuick()) {
        const std::optional<RoomRecord> room = store_.find(*code);
        if (room && room->quick && !room->started && !room->joined && takeSideTwo(*code)) {
            return takeUp(id, client, *code);
        }
    }
    create(id, client, true);
}

// The test and the mark happen inside one edit of the record, so the answer rests on the record
// being changed and not on a copy read earlier.
bool RelayCore::takeSideTwo(const std::string& code) {
    const TimePoint now = clock_();
    bool taken = false;
    const auto room = changeRoom(code, [&](RoomRecord& record) {
        taken = !record.started && !record.joined;
        if (!taken) return false;
        record.joined = true;
        record.lastUsed = now;
        return true;
    });
    return room && taken;
}

void RelayCore::takeUp(ClientId id, Client& client, const std::string& code) {
    seat(id, client, code, 2);
    markReady(client);
}

// The key from the Start message proves the side. The order then matters: send the old connection
// away, take the seat, tell the other processes, read the record again, and only then replay
// Start, taps and frames.
void RelayCore::rejoin(ClientId id, Client& client, const net::Rejoin& back) {
    const std::optional<RoomRecord> room = store_.find(back.code);
    // A missing room, a match not started and a wrong key get the same answer, and each counts as
    // a wrong code.
    if (!room || !room->started || room->keys[seatOf(back.side)] != back.key) {
        if (wrongCode(id, client)) return;
        return dismiss(id, net::Bye::kNoRoom, "There is no match to rejoin in room " + back.code + ".");
    }
    // Done before seat() overwrites the id: unseat skips a connection that no longer owns its
    // seat, and the old game's last frames would then go unsaved.
    if (const ClientId old = seats_[back.code].client[seatOf(back.side)]; old != 0) {
        dismiss(old, net::Bye::kReplaced, "This side of the match was taken up again by a new connection.");
    }
    seat(id, client, back.code, back.side);
    if (peers_) {
        // Both sides are told: a process still holding the old game must let it go, and the one
        // holding the opponent must stop its forfeit clock and catch up on taps.
        for (int side = 1; side <= 2; ++side) tellPeers(back.code, side, {PeerNotice::Kind::Seated, back.side, {}});
    }
    // Read again now the side is held here: whatever another process
    // writes from here on also reaches this one.
    const std::optional<RoomRecord> read = store_.find(back.code);
    const std::vector<LoggedInput> log = store_.inputs(back.code);
    if (!read) return;
    // With the frames this process holds of the other side, which its
    // process may not have written yet.
    Seats& seats = seats_[back.code];
    adopt(seats, *read);
    const RoomRecord* now = &*seats.record;
    // The fourth value is the first frame not closed by both sides: with upTo at 120 and 118 it is
    // 119. A fresh match sends 0 there.
    send(id, net::Start{now->seed, back.side, now->delay, std::min(now->upTo[0], now->upTo[1]) + 1,
                        now->keys[seatOf(back.side)]});
    // The log goes out whole, with the game's own taps too.
    for (const LoggedInput& logged : log) send(id, net::Input{logged.frame, logged.lane, logged.side});
    // With 8 taps replayed, given is 8, and passOn drops a late notice for places 0 to 7.
    seats.given[seatOf(back.side)] = static_cast<std::int64_t>(log.size());
    // Both sides' frames, always, so the game knows where the log ends and
    // which of its own frames are closed; frame 0 never holds a tap.
    for (int side = 1; side <= 2; ++side) {
        send(id, net::Frames{std::max<std::int64_t>(now->upTo[seatOf(side)], 0), side});
    }
    // The log may hold taps whose notices have not reached the opponent's game here yet.
    giveMissedTaps(back.code, otherSide(back.side), log);
}

// given counts how many log entries this side has been through. With given at 5 and 8 entries in
// the log, places 5, 6 and 7 are looked at, the side's own taps are skipped, and given becomes 8.
void RelayCore::giveMissedTaps(const std::string& code, int side, const std::vector<LoggedInput>& log) {
    const auto it = seats_.find(code);
    if (it == seats_.end() || it->second.client[seatOf(side)] == 0) return;
    Seats& seats = it->second;
    std::int64_t& given = seats.given[seatOf(side)];
    for (auto place = static_cast<std::size_t>(std::max<std::int64_t>(given, 0)); place < log.size(); ++place) {
        const LoggedInput& logged = log[place];
        if (logged.side != side) send(seats.client[seatOf(side)], net::Input{logged.frame, logged.lane, logged.side});
    }
    given = std::max(given, static_cast<std::int64_t>(log.size()));
}

void RelayCore::pong(ClientId id, Client& client, const net::Pong& answer) {
    // An answer to an older ping, or to none, is not a measure of anything.
    if (!client.pingSent || answer.id != client.pingId) return;
    // The slowest answer is kept, not the mean, so the delay is worked out from the worst trip
    // measured.
    client.slowest = std::max(client.slowest, clock_() - *client.pingSent);
    // Cleared so that the same answer coming twice counts as one sample.
    client.pingSent.reset();
    ++client.samples;
    if (client.samples < kRoundTripSamples) return sendPing(id, client);
    // A client still in the lobby is marked ready later, when it takes a seat.
    if (client.phase == Phase::InRoom) markReady(client);
}

// room points into seats_ and stays valid until the entry is erased. Leaving is allowed before the
// start; the rest needs a started match.
void RelayCore::play(ClientId id, Client& client, const net::Message& message) {
    RoomRecord* room = held(client.room);
    if (room && std::holds_alternative<net::Leave>(message)) return leave(client, *room);
    if (!room || !room->started) {
        return dismiss(id, net::Bye::kRefused,
                       "A game cannot send " + std::string(net::typeOf(message)) + " before its match starts.");
    }
    if (const auto* tap = std::get_if<net::Input>(&message)) return input(id, client, *room, *tap);
    if (const auto* batch = std::get_if<net::Frames>(&message)) return frames(id, client, *room, *batch);
    if (const auto* change = std::get_if<net::Delay>(&message)) return growDelay(id, client, *room, *change);
    if (const auto* state = std::get_if<net::Hash>(&message)) return hash(client, *room, *state);
    if (const auto* emoji = std::get_if<net::Emoji>(&message)) {
        // The side comes from the seat, not from the message. When touch fails the store no longer
        // has the room, and nothing is forwarded.
        if (touch(room->code)) deliverTo(room->code, otherSide(client.side), net::Emoji{emoji->index, client.side});
        return;
    }
    dismiss(id, net::Bye::kRefused, "A game in a match cannot send " + std::string(net::typeOf(message)) + ".");
}

void RelayCore::input(ClientId id, Client& client, RoomRecord& room, net::Input tap) {
    // A tap at or before a frame the sender already closed would be played
    // by one device and not the other.
    if (tap.frame <= room.upTo[seatOf(client.side)]) {
        return dismiss(id, net::Bye::kRefused,
                       "A tap for frame " + std::to_string(tap.frame) + " came after its frames were closed.");
    }
    if (const std::string unfair = unfairTap(client, room, tap); !unfair.empty()) {
        return overLimit(id, Over::kCheat, unfair);
    }
    // Stamped from the seat, since unfairTap also lets through a tap that names no side.
    tap.side = client.side;
    if (!touch(room.code)) return;
    // Logged before it is forwarded, so the tap travels with its place in the log. That place is
    // how a process tells a tap its game already has from a new one.
    const std::int64_t logged = store_.appendInput(room.code, {tap.frame, tap.lane, tap.side});
    deliverTo(room.code, otherSide(client.side), tap, logged);
}

void RelayCore::frames(ClientId id, Client& client, RoomRecord& room, net::Frames batch) {
    std::int64_t& upTo = room.upTo[seatOf(client.side)];
    // Repeating the same number is accepted; only going back is refused.
    if (batch.upTo < upTo) {
        return dismiss(
            id, net::Bye::kRefused,
            "Frames up to " + std::to_string(batch.upTo) + " came after frames up to " + std::to_string(upTo) + ".");
    }
    if (const std::int64_t reach = reachOf(room); batch.upTo > reach) {
        return overLimit(id, Over::kCheat,
                         "Frames up to " + std::to_string(batch.upTo) + " came; the room allows up to frame " +
                             std::to_string(reach) + ".");
    }
    batch.side = client.side;
    const TimePoint now = clock_();
    // Only the held record hears the frames at once; the store, every
    // kSaveEvery and whenever a side goes. A store behind by those frames is
    // safe: no one reads a side's upTo there while a game plays it here (the
    // other side's process knows it from the frames it forwards, and every
    // write from here carries it), and every way a side leaves this process
    // (disconnect, replaced, leave, shutdown) writes it first, so the game's
    // rejoin reads all the frames it closed. Taps are written at once.
    upTo = batch.upTo;
    room.lastUsed = now;
    // A copy, because save() overwrites the record that room refers to.
    const std::string code = room.code;
    Seats& seats = seats_[code];
    // Must be set before save(), which does nothing without it.
    seats.unsaved = true;
    deliverTo(code, otherSide(client.side), batch);
    if (now - seats.savedAt >= kSaveEvery) save(code);
}

void RelayCore::growDelay(ClientId id, Client& client, RoomRecord& room, net::Delay change) {
    // The other game may have run every frame the sender closed and be
    // tapping in the next one: a change from there on would reach back.
    const std::int64_t closed = room.upTo[seatOf(client.side)];
    // With frames closed up to 100, the other game may be tapping in 101, so 102 is the first
    // frame accepted.
    if (change.from < closed + 2) {
        return dismiss(id, net::Bye::kRefused,
                       "A delay from frame " + std::to_string(change.from) + " came after frames up to " +
                           std::to_string(closed) + " were closed.");
    }
    change.side = client.side;
    const TimePoint now = clock_();
    const auto written = changeRoom(room.code, [&](RoomRecord& record) {
        // A game that rejoins takes the largest delay agreed.
        record.delay = std::max(record.delay, change.frames);
        record.lastUsed = now;
        return true;
    });
    // Forwarded only when the store took it, so a game that rejoins later cannot miss a delay its
    // opponent already plays with.
    if (written) deliverTo(room.code, otherSide(client.side), change);
}

// The first hash for a frame waits in the record and the second is compared with it. The waiting
// hashes live in the store's record, so this works when the two sides are in different processes.
void RelayCore::hash(Client& client, RoomRecord& room, const net::Hash& state) {
    const TimePoint now = clock_();
    const std::string code = room.code;
    bool outOfStep = false;
    changeRoom(code, [&](RoomRecord& record) {
        record.lastUsed = now;
        // Set afresh at each run of the edit, so a repeated run would not keep an earlier answer.
        outOfStep = false;
        // A game that rejoined replays frames whose hashes were compared already.
        if (state.frame <= record.comparedUpTo) return true;
        auto& pending = record.hashes;
        const auto same = std::find_if(pending.begin(), pending.end(),
                                       [&state](const PendingHash& entry) { return entry.frame == state.frame; });
        if (same == pending.end()) {
            pending.push_back({state.frame, client.side, state.value});
            // The list is capped by dropping the entry that was added first.
            if (pending.size() > kMaxPendingHashes) pending.erase(pending.begin());
        } else if (same->side == client.side) {
            // The same side sent this frame again: its newer value replaces the old one, and
            // nothing is compared.
            same->value = state.value;
        } else if (same->value != state.value) {
            outOfStep = true;
            return false;
        } else {
            // After an equal pair for frame 60, hashes for frame 60 and below are passed over.
            record.comparedUpTo = std::max(record.comparedUpTo, state.frame);
            pending.erase(same);
        }
        return true;
    });
    if (!outOfStep) return;
    const std::string reason = "The match went out of step";
    // Outside the edit, because endRoom removes the very record being edited.
    endRoom(code, net::Bye::kOutOfStep, {reason, reason});
}

void RelayCore::leave(Client& client, RoomRecord& room) {
    // A copy: endRoom erases the entry room lives in, and goes on using the code afterwards.
    const std::string code = room.code;
    // Queued before endRoom, so the opponent hears the leave ahead of the bye.
    deliverTo(code, otherSide(client.side), net::Leave{client.side});
    std::array<std::string, 2> reasons;
    reasons[seatOf(client.side)] = "You left the match.";
    reasons[seatOf(otherSide(client.side))] = "The other player left the match.";
    endRoom(code, net::Bye::kLeft, reasons);
}

// Overwrites the seat without a look, so the caller must have made sure it is free. Clearing
// goneSince stops the forfeit clock of a side that has come back.
void RelayCore::seat(ClientId id, Client& client, const std::string& code, int side) {
    client.phase = Phase::InRoom;
    client.room = code;
    client.side = side;
    Seats& seats = seats_[code];
    seats.client[seatOf(side)] = id;
    seats.goneSince[seatOf(side)].reset();
    if (peers_) peers_->hold(code, side);
    send(id, net::Room{code});
}

// Called when a game takes its seat and again after its last sample; whichever comes first finds
// something lacking, here or in tryStart.
void RelayCore::markReady(Client& client) {
    if (client.samples < kRoundTripSamples) return;
    const auto measured = std::chrono::duration_cast<std::chrono::microseconds>(client.slowest);
    const int side = client.side;
    changeRoom(client.room, [&](RoomRecord& record) {
        auto& roundTrip = record.roundTrip[seatOf(side)];
        // The first measure recorded for a side stands.
        if (record.started || roundTrip) return false;
        roundTrip = measured;
        return true;
    });
    tryStart(client.room);
}

// Either side's process may get here. Only the call whose edit turned started on sends the two
// Start messages; a later call finds the room started and stops.
void RelayCore::tryStart(const std::string& code) {
    const TimePoint now = clock_();
    bool starting = false;
    const auto room = changeRoom(code, [&](RoomRecord& record) {
        starting = !record.started && record.roundTrip[0] && record.roundTrip[1];
        if (!starting) return false;
        // A tap goes from one game to the relay and on to the other: half of
        // each one's round trip to the relay.
        record.started = true;
        record.seed = (std::uint64_t(entropy_()) << 32) | entropy_();
        // With round trips of 40 ms and 60 ms, inputDelayFrames is given 100.
        record.delay = net::inputDelayFrames(milliseconds(*record.roundTrip[0] + *record.roundTrip[1]));
        // One key for each side. A game is sent only its own, and rejoin asks for it.
        for (std::string& key : record.keys) key = net::RoomCode::make(entropy_, net::kKeyLength);
        record.lastUsed = now;
        return true;
    });
    if (!room || !starting) return;
    log("room " + code + " started, delay " + std::to_string(room->delay) + " frames");
    for (int side = 1; side <= 2; ++side) {
        deliverTo(code, side, net::Start{room->seed, side, room->delay, 0, room->keys[seatOf(side)]});
    }
}

// Null when no side of the room is held here, or when a room not known to have started is gone
// from the store. After the start the held copy answers without reading the store.
RoomRecord* RelayCore::held(const std::string& code) {
    const auto it = seats_.find(code);
    if (it == seats_.end()) return nullptr;
    Seats& seats = it->second;
    // Until it starts a room may be written by another process at any time;
    // then only this process writes this side's frames.
    if (!seats.record || !seats.record->started) {
        const std::optional<RoomRecord> room = store_.find(code);
        if (!room) return nullptr;
        adopt(seats, *room);
    }
    return &*seats.record;
}

// Edits to a stored record go through here, so that frames heard but not yet written ride along
// with whatever is written next. With 130 and 126 held and 120 and 126 stored, the record written
// has 130 and 126, whatever the edit itself changed.
std::optional<RoomRecord> RelayCore::changeRoom(const std::string& code, const RoomEdit& edit) {
    const auto it = seats_.find(code);
    if (it == seats_.end()) return store_.change(code, edit);
    Seats& seats = it->second;
    const bool carry = seats.unsaved && seats.record;
    const std::array<std::int64_t, 2> upTo = carry ? seats.record->upTo : std::array<std::int64_t, 2>{-1, -1};
    const TimePoint used = carry ? seats.record->lastUsed : TimePoint{};
    const auto written = store_.change(code, [&](RoomRecord& record) {
        const bool changed = edit(record);
        if (!carry) return changed;
        for (std::size_t i = 0; i < upTo.size(); ++i) record.upTo[i] = std::max(record.upTo[i], upTo[i]);
        record.lastUsed = std::max(record.lastUsed, used);
        // The carried frames need writing even when the edit changed nothing; save() depends on
        // this.
        return true;
    });
    // A failed write leaves unsaved set, so the frames are tried again later.
    if (!written) return written;
    adopt(seats, *written);
    if (carry) {
        seats.unsaved = false;
        seats.savedAt = clock_();
    }
    return written;
}

// Takes over the store's record but never moves a side's frames or the last use backwards. The old
// values are copied out first because the assignment overwrites them.
void RelayCore::adopt(Seats& seats, const RoomRecord& room) {
    if (!seats.record) {
        seats.record = room;
        return;
    }
    // Frames forwarded here count even before their process wrote them.
    const std::array<std::int64_t, 2> upTo = seats.record->upTo;
    const TimePoint used = seats.record->lastUsed;
    *seats.record = room;
    for (std::size_t i = 0; i < upTo.size(); ++i) seats.record->upTo[i] = std::max(room.upTo[i], upTo[i]);
    seats.record->lastUsed = std::max(room.lastUsed, used);
}

void RelayCore::save(const std::string& code) {
    const auto it = seats_.find(code);
    if (it == seats_.end() || !it->second.unsaved) return;
    // The edit changes nothing: with unsaved set, changeRoom writes the held frames by itself.
    changeRoom(code, [](RoomRecord&) { return false; });
}

// False means the change did not go through, and callers then forward nothing.
bool RelayCore::touch(const std::string& code) {
    const TimePoint now = clock_();
    return changeRoom(code,
                      [now](RoomRecord& record) {
                          record.lastUsed = now;
                          return true;
                      })
        .has_value();
}

// One measuring ping is out at a time. Keep-alive pings draw from the same counter, so their ids
// never match pingId.
void RelayCore::sendPing(ClientId id, Client& client) {
    client.pingId = nextPingId_++;
    client.pingSent = clock_();
    send(id, net::Ping{client.pingId});
}

std::string RelayCore::freshCode() {
    for (int attempt = 0; attempt < kCodeTries; ++attempt) {
        std::string code = net::RoomCode::make(entropy_);
        if (!store_.find(code)) return code;
    }
    // Empty tells create() that every try hit a code in use.
    return {};
}

void RelayCore::send(ClientId id, const net::Message& message) {
    deliveries_.push_back({id, net::encode(message), false, {}, CloseCode::kNormal});
}

// Gives a message to the side's game when it plays here, and otherwise to whichever process holds
// the side. With no link the message is dropped.
void RelayCore::deliverTo(const std::string& code, int side, const net::Message& message, std::int64_t logged) {
    const auto it = seats_.find(code);
    if (it != seats_.end() && it->second.client[seatOf(side)] != 0) {
        std::int64_t& given = it->second.given[seatOf(side)];
        // A tap at place 7 raises given to 8; a place of -1 gives 0, which never lowers it.
        given = std::max(given, logged + 1);
        return send(it->second.client[seatOf(side)], message);
    }
    if (peers_) tellPeers(code, side, {PeerNotice::Kind::Message, side, net::encode(message), logged});
}

void RelayCore::tellPeers(const std::string& code, int toSide, PeerNotice notice) {
    if (peers_) peers_->send(code, toSide, notice);
}

// toSide is the side the notice is addressed to, notice.side the one it is about; for Seated and
// Gone they may differ. Both are checked before they index the arrays.
void RelayCore::fromPeer(const std::string& code, int toSide, const PeerNotice& notice) {
    const auto it = seats_.find(code);
    if (it == seats_.end() || toSide < 1 || toSide > 2 || notice.side < 1 || notice.side > 2) return;
    Seats& seats = it->second;
    const ClientId here = seats.client[seatOf(toSide)];
    switch (notice.kind) {
        case PeerNotice::Kind::Message:
            // The held record hears the message even when the side has no game here at the moment.
            heardForwarded(seats, notice.text);
            return passOn(seats, toSide, notice);
        case PeerNotice::Kind::Bye: {
            const net::Decoded decoded = net::decode(notice.text);
            const auto* end = decoded.message ? std::get_if<net::Bye>(&*decoded.message) : nullptr;
            if (end != nullptr && here != 0) {
                bye(here, end->code, end->reason);
                // Erased without unseat: the room has already ended elsewhere, and unseat would
                // start a forfeit clock for it.
                clients_.erase(here);
            }
            return letGo(code, toSide);
        }
        case PeerNotice::Kind::Seated:
            // Saved first, since letGo may erase the entry together with frames the store does not
            // have.
            save(code);
            if (const ClientId old = seats.client[seatOf(notice.side)]; old != 0) {
                // bye rather than dismiss: the side has not gone, it has moved, so no clock may
                // start and no Gone notice may go out.
                bye(old, net::Bye::kReplaced, "This side of the match was taken up again by a new connection.");
                clients_.erase(old);
            }
            // Our game on the other side may lack taps that the log already holds.
            if (toSide != notice.side) giveMissedTaps(code, toSide, store_.inputs(code));
            // Also clears goneSince, which stops the forfeit clock for a side that came back in
            // another process.
            return letGo(code, notice.side);
        case PeerNotice::Kind::Gone:
            // Only the opponent's holder times the return, and not when the side has meanwhile
            // been taken up here. The window runs from the moment the notice arrives.
            if (seats.client[seatOf(otherSide(notice.side))] != 0 && seats.client[seatOf(notice.side)] == 0) {
                seats.goneSince[seatOf(notice.side)] = clock_();
            }
            return;
    }
}

void RelayCore::passOn(Seats& seats, int side, const PeerNotice& notice) {
    const ClientId here = seats.client[seatOf(side)];
    if (here == 0) return;
    // A tap given already came in a rejoin's replay or a catch-up; the
    // notice that forwarded it may come after either.
    std::int64_t& given = seats.given[seatOf(side)];
    // With given at 8, place 7 is dropped and place 8 passes. Messages that are not taps have no
    // place and always pass.
    if (notice.logged >= 0 && notice.logged < given) return;
    given = std::max(given, notice.logged + 1);
    deliveries_.push_back({here, notice.text, false, {}, CloseCode::kNormal});
}

// After the start held() no longer reads the store, so this is how the other side's progress gets
// here. Without it reachOf would stand still and turn away honest taps and frames. It leaves
// unsaved alone, because the sender's process writes those frames.
void RelayCore::heardForwarded(Seats& seats, const std::string& text) {
    if (!seats.record) return;
    const net::Decoded decoded = net::decode(text);
    if (!decoded.message) return;
    RoomRecord& room = *seats.record;
    room.lastUsed = std::max(room.lastUsed, clock_());
    if (const auto* batch = std::get_if<net::Frames>(&*decoded.message);
        batch && (batch->side == 1 || batch->side == 2)) {
        std::int64_t& upTo = room.upTo[seatOf(batch->side)];
        upTo = std::max(upTo, batch->upTo);
    } else if (const auto* change = std::get_if<net::Delay>(&*decoded.message)) {
        room.delay = std::max(room.delay, change->frames);
    }
}

// The entry stays while either side has a game here or a running clock. Erasing it discards the
// held record, so anything unsaved must be written before.
void RelayCore::letGo(const std::string& code, int side) {
    const auto it = seats_.find(code);
    if (it == seats_.end()) return;
    Seats& seats = it->second;
    seats.client[seatOf(side)] = 0;
    seats.goneSince[seatOf(side)].reset();
    if (peers_) peers_->release(code, side);
    for (int held = 1; held <= 2; ++held) {
        if (seats.client[seatOf(held)] != 0 || seats.goneSince[seatOf(held)]) return;
    }
    seats_.erase(it);
}

// Only queues the bye, marked to close the connection; removing the client and its seat is up to
// the caller.
void RelayCore::bye(ClientId id, std::string_view code, const std::string& reason) {
    deliveries_.push_back(
        {id, net::encode(net::Bye{std::string(code), asWords(reason)}), true, std::string(code), closeCodeOf(code)});
}

// The bye is queued before unseat, which may queue more for the opponent. The caller's Client
// reference is dead afterwards. An unknown id is ignored, so dismissing twice does no harm.
void RelayCore::dismiss(ClientId id, std::string_view code, const std::string& reason) {
    const auto it = clients_.find(id);
    if (it == clients_.end()) return;
    bye(id, code, reason);
    unseat(id, it->second);
    clients_.erase(id);
}

void RelayCore::unseat(ClientId id, Client& client) {
    if (client.phase != Phase::InRoom) return;
    client.phase = Phase::Lobby;
    Seats& seats = seats_[client.room];
    // Another connection has taken the seat since, and it must not be emptied under it.
    if (seats.client[seatOf(client.side)] != id) return;
    // Written while the frames are still held here, so that a rejoin at any process reads them.
    save(client.room);
    seats.client[seatOf(client.side)] = 0;
    const RoomRecord* room = held(client.room);
    if (room && room->started) {
        seats.goneSince[seatOf(client.side)] = clock_();
        // The opponent does not play here, so whichever process holds it has to time the return as
        // well.
        if (seats.client[seatOf(otherSide(client.side))] == 0) {
            tellPeers(client.room, otherSide(client.side), {PeerNotice::Kind::Gone, client.side, {}});
        }
        return;
    }
    std::array<std::string, 2> reasons;
    reasons[seatOf(otherSide(client.side))] = "The other player left before the match began.";
    // Before the start there is nothing to rejoin, so the room ends for both.
    endRoom(client.room, net::Bye::kLeft, reasons);
}

// Removes the room everywhere: the record from the store, the seats here, and the opponent through
// a Bye notice when it plays elsewhere. code must not refer into the seats entry, which is erased
// halfway through.
void RelayCore::endRoom(const std::string& code, std::string_view byeCode, const std::array<std::string, 2>& reasons) {
    if (store_.find(code)) log("room " + code + " ended: " + std::string(byeCode));
    store_.remove(code);
    const auto it = seats_.find(code);
    if (it == seats_.end()) return;
    // Copied and erased first, so the loop works on a room that nothing else can find any more.
    const Seats seats = it->second;
    seats_.erase(it);
    for (int side = 1; side <= 2; ++side) {
        if (peers_) peers_->release(code, side);
        const ClientId id = seats.client[seatOf(side)];
        const auto client = clients_.find(id);
        // No game for this side is connected here: id 0 marks an empty seat.
        if (id == 0 || client == clients_.end()) {
            const std::string words = net::encode(net::Bye{std::string(byeCode), asWords(reasons[seatOf(side)])});
            tellPeers(code, side, {PeerNotice::Kind::Bye, side, words});
            continue;
        }
        bye(id, byeCode, reasons[seatOf(side)]);
        // Without unseat, as there is no seat left to give up.
        clients_.erase(client);
    }
}

// Counts in windows of one second. With a limit of 50, the 50th message passes and the 51st does
// not. A limit of 0 or less turns the count off, and messages that move the match on are not
// counted.
bool RelayCore::withinRate(Client& client, const net::Message& message) {
    if (limits_.messagesPerSecond <= 0 || progresses(client, message)) return true;
    const TimePoint now = clock_();
    if (now - client.windowStart >= std::chrono::seconds(1)) {
        client.windowStart = now;
        client.inWindow = 0;
    }
    return ++client.inWindow <= limits_.messagesPerSecond;
}

// A game catching up sends frames and hashes in bursts, so those that go forward within the room's
// reach are free. Repeats and jumps beyond reach count like any other message.
bool RelayCore::progresses(Client& client, const net::Message& message) {
    if (client.phase != Phase::InRoom) return false;
    const auto* batch = std::get_if<net::Frames>(&message);
    const auto* state = std::get_if<net::Hash>(&message);
    if (batch == nullptr && state == nullptr) return false;
    const RoomRecord* room = held(client.room);
    if (!room || !room->started) return false;
    const std::int64_t reach = reachOf(*room);
    if (batch != nullptr) return batch->upTo > room->upTo[seatOf(client.side)] && batch->upTo <= reach;
    if (state->frame <= client.hashedThrough || state->frame > reach) return false;
    // Remembered here so that each hash frame is free only once; for frames, the record's upTo
    // does the same.
    client.hashedThrough = state->frame;
    return true;
}

std::int64_t RelayCore::reachOf(const RoomRecord& room) const {
    // The frames below the delay are free of taps from the start, closed
    // by both sides before either says so.
    const std::int64_t roomFrame = std::max<std::int64_t>(std::min(room.upTo[0], room.upTo[1]), room.delay - 1);
    // With upTo at 120 and 118, a delay of 4 and a slack of 60, the reach is 118 + 60 + 4 = 182.
    // When both are still at -1 it is 3 + 60 + 4 = 67.
    return roomFrame + limits_.frameSlack + room.delay;
}

// Returns the reason a tap breaks the rules, or an empty text when it is fine. A tap may leave its
// side out, as input() fills it in.
std::string RelayCore::unfairTap(const Client& client, const RoomRecord& room, const net::Input& tap) const {
    if (tap.side != int(net::kAbsent) && tap.side != client.side) {
        return "A tap for the other side's lanes came from side " + std::to_string(client.side) + ".";
    }
    if (tap.lane >= limits_.lanesPerSide) {
        return "A tap for lane " + std::to_string(tap.lane) + " came; a side has lanes 0 to " +
               std::to_string(limits_.lanesPerSide - 1) + ".";
    }
    const std::int64_t furthest = reachOf(room);
    if (tap.frame > furthest) {
        return "A tap for frame " + std::to_string(tap.frame) + " came; the room allows up to frame " +
               std::to_string(furthest) + ".";
    }
    return {};
}

// Returns true when this guess used up the address's allowance and the client was closed; the
// caller must then stop at once. With wrongCodes at 5, four guesses get the usual answer and the
// fifth starts the refusal.
bool RelayCore::wrongCode(ClientId id, const Client& client) {
    const TimePoint now = clock_();
    Guesses& guesses = guesses_[client.address];
    if (now - guesses.windowStart >= RelayLimits::kWrongCodeWindow) guesses = Guesses{now, 0, std::nullopt};
    if (++guesses.wrong < limits_.wrongCodes) return false;
    guesses.refusedUntil = now + RelayLimits::kRefusedFor;
    overLimit(id, Over::kGuessing,
              std::to_string(guesses.wrong) + " wrong room codes came from this address: try again in a minute.");
    return true;
}

bool RelayCore::refused(const std::string& address) {
    const auto it = guesses_.find(address);
    return it != guesses_.end() && it->second.refusedUntil && clock_() < *it->second.refusedUntil;
}

// With an idle limit of 30 s, a game quiet for 15 s is pinged once, and at 30 s it is closed.
void RelayCore::watchSilence(TimePoint now) {
    std::vector<ClientId> silent;
    for (auto& [id, client] : clients_) {
        const auto quiet = now - client.lastHeard;
        if (quiet >= limits_.idle) {
            silent.push_back(id);
        } else if (quiet >= limits_.idle / 2 && !client.keptAlive) {
            // A ping of its own: the round trip measure ignores the answer.
            client.keptAlive = true;
            send(id, net::Ping{nextPingId_++});
        }
    }
    const std::string reason = "Nothing came from this game for " + std::to_string(limits_.idle.count()) + " s.";
    // Closed after the loop, because overLimit erases from clients_ and may take an opponent
    // along. An id already gone is skipped there.
    for (const ClientId id : silent) overLimit(id, Over::kIdle, reason);
}

void RelayCore::overLimit(ClientId id, std::string_view code, const std::string& reason) {
    const auto it = clients_.find(id);
    if (it == clients_.end()) return;
    log("connection " + std::to_string(id) + " closed, " + std::string(code) + ": " + reason);
    // Room and side are copied out, since dismiss erases the client.
    const std::string room = it->second.phase == Phase::InRoom ? it->second.room : std::string();
    const int side = it->second.side;
    dismiss(id, code, reason);
    // Only a cheat forfeits at once; after any other limit, a started match waits for a rejoin as
    // after a lost connection. dismiss may already have ended a room that had not started.
    if (code != Over::kCheat || room.empty() || !store_.find(room)) return;
    std::array<std::string, 2> reasons;
    reasons[seatOf(otherSide(side))] = "The other player broke the rules and was closed: you win by forfeit.";
    // unseat left the side marked as gone, so the seats entry is still there for endRoom to close
    // the opponent through.
    endRoom(room, net::Bye::kForfeit, reasons);
}

void RelayCore::log(const std::string& line) const {
    if (log_) log_(line);
}

}  // namespace relay
