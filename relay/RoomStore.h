// Where the relay keeps its rooms: each room's record, its input log and the
// queue of rooms waiting for a quick match. MemoryRoomStore is the one a
// single process uses; NatsRoomStore is shared by several relay processes.
//
// A store hands out copies: a caller reads a record with find() and changes
// it with change(), which applies its edit to the latest record: with a
// shared store another process may have written the room in between, and
// the edit is then applied again to what it wrote, so that neither write is
// lost. Which connection plays which side is not here: a connection belongs
// to the process that holds it (RelayCore).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace relay {

using TimePoint = std::chrono::steady_clock::time_point;

// One side's state hash, waiting for the other side's of the same frame.
struct PendingHash {
    std::int64_t frame = 0;
    int side = 1;
    std::uint64_t value = 0;
};

// A tap as the log keeps it, for a game that rejoins.
struct LoggedInput {
    std::int64_t frame = 0;
    int lane = 0;
    int side = 1;
};

struct RoomRecord {
    std::string code;
    bool quick = false;   // made by a quick match, so another may pair with it
    bool joined = false;  // a second game took side 2
    bool started = false;
    std::uint64_t seed = 0;
    int delay = 0;
    std::array<std::string, 2> keys;           // per side, from the start
    std::array<std::int64_t, 2> upTo{-1, -1};  // per side: taps sent up to this frame
    std::int64_t comparedUpTo = -1;            // the last frame whose hashes agreed
    std::vector<PendingHash> hashes;
    // Per side, the slowest of its game's first round trips, once measured.
    std::array<std::optional<std::chrono::microseconds>, 2> roundTrip;
    TimePoint lastUsed{};
};

// Changes a record in place; false when there is nothing to write.
using RoomEdit = std::function<bool(RoomRecord& room)>;

class RoomStore {
public:
    virtual ~RoomStore() = default;
    // False, and nothing changes, when the code is taken.
    virtual bool add(const RoomRecord& room) = 0;
    virtual std::optional<RoomRecord> find(const std::string& code) const = 0;
    // Applies `edit` to the room's latest record and writes it; the edit may
    // run more than once, so it keeps what it decides in its own variables,
    // set afresh each run. The record as written (or as it was, when the
    // edit wrote nothing); none when the room is gone or could not be
    // written.
    virtual std::optional<RoomRecord> change(const std::string& code, const RoomEdit& edit) = 0;
    // The room with its log and its place in the quick queue.
    virtual void remove(const std::string& code) = 0;
    virtual std::vector<std::string> codes() const = 0;

    // The input's place in the log, counting from 0; -1 when the room is gone.
    virtual std::int64_t appendInput(const std::string& code, const LoggedInput& input) = 0;
    // In the order they were appended.
    virtual std::vector<LoggedInput> inputs(const std::string& code) const = 0;

    virtual void enqueueQuick(const std::string& code) = 0;
    // The code that waited longest, taken off the queue; it may name a room
    // that has since filled, which the caller checks.
    virtual std::optional<std::string> takeQuick() = 0;

    // Why no new room can be made now (the shared store is out of reach),
    // or empty. Rooms already known play on meanwhile.
    virtual std::string unavailable() const { return {}; }
};

}  // namespace relay
