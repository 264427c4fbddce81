// Where the relay keeps its rooms: each room's record, its input log and the
// queue of rooms waiting for a quick match. Behind this interface so that
// several relay processes can later share one store; MemoryRoomStore is the
// one a single process uses.
//
// A store hands out copies: a caller reads a record, changes it and writes
// it back with update(). Which connection plays which side is not here: a
// connection belongs to the process that holds it (RelayCore).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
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
    bool quick = false;  // made by a quick match, so another may pair with it
    bool started = false;
    std::uint64_t seed = 0;
    int delay = 0;
    std::array<std::string, 2> keys;           // per side, from the start
    std::array<std::int64_t, 2> upTo{-1, -1};  // per side: taps sent up to this frame
    std::int64_t comparedUpTo = -1;            // the last frame whose hashes agreed
    std::vector<PendingHash> hashes;
    TimePoint lastUsed{};
};

class RoomStore {
public:
    virtual ~RoomStore() = default;
    // False, and nothing changes, when the code is taken.
    virtual bool add(const RoomRecord& room) = 0;
    virtual std::optional<RoomRecord> find(const std::string& code) const = 0;
    // Writes back a record that find() gave; a room removed meanwhile stays removed.
    virtual void update(const RoomRecord& room) = 0;
    // The room with its log and its place in the quick queue.
    virtual void remove(const std::string& code) = 0;
    virtual std::vector<std::string> codes() const = 0;

    virtual void appendInput(const std::string& code, const LoggedInput& input) = 0;
    // In the order they were appended.
    virtual std::vector<LoggedInput> inputs(const std::string& code) const = 0;

    virtual void enqueueQuick(const std::string& code) = 0;
    // The code that waited longest, taken off the queue; it may name a room
    // that has since filled, which the caller checks.
    virtual std::optional<std::string> takeQuick() = 0;
};

}  // namespace relay
