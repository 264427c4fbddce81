/*
 * Stores rooms, input logs and the queue as text in NATS key-value buckets shared by several
 * processes. Changes run as a loop: read a value with its revision, alter it, and write it back
 * only if that revision is still the latest, else start over. Room records also leave a local
 * copy, which find() and change() fall back on when a read gets no answer; logs and the queue have
 * no such fallback. Callbacks given to these loops can run several times, so each run must start
 * from the value it is handed.
 */
#include "relay/NatsRoomStore.h"

#include <algorithm>
#include <sstream>

namespace relay {

namespace {

constexpr const char* kRecordFormat = "room1";
constexpr const char* kQueueKey = "queue";
constexpr const char* kNoKey = "-";
// More hashes than a record keeps (RelayCore) is no record of ours.
constexpr std::size_t kMaxHashes = 1024;

using WallClock = std::chrono::system_clock;
using std::chrono::milliseconds;

// Processes on other machines share no steady clock: a time in a record is
// wall time, in milliseconds since the epoch.
std::int64_t toWall(TimePoint time) {
    const auto wall =
        WallClock::now() + std::chrono::duration_cast<WallClock::duration>(time - std::chrono::steady_clock::now());
    return std::chrono::duration_cast<milliseconds>(wall.time_since_epoch()).count();
}

TimePoint fromWall(std::int64_t ms) {
    const auto ago = WallClock::now().time_since_epoch() - milliseconds(ms);
    return std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(ago);
}

// Fields are split at whitespace, so an empty key would vanish and shift every field after it; "-"
// holds its place. A key may therefore hold no whitespace, nor be "-" itself.
std::string keyWord(const std::string& key) {
    return key.empty() ? kNoKey : key;
}

}  // namespace

NatsRoomStore::NatsRoomStore(NatsConnection& nats) : nats_(nats) {}

// The order of fields here is the format, and decodeRecord() must read the same order. A change to
// it needs a new kRecordFormat, so that records in the old layout are refused instead of misread.
std::string NatsRoomStore::encodeRecord(const RoomRecord& room) {
    std::ostringstream out;
    out << kRecordFormat << ' ' << room.quick << ' ' << room.joined << ' ' << room.started << ' ' << room.seed << ' '
        << room.delay << ' ' << keyWord(room.keys[0]) << ' ' << keyWord(room.keys[1]) << ' ' << room.upTo[0] << ' '
        << room.upTo[1] << ' ' << room.comparedUpTo;
    // An absent round trip is written as -1, and decoding takes any negative number as absent.
    // Present ones are counts of microseconds.
    for (const auto& roundTrip : room.roundTrip) out << ' ' << (roundTrip ? roundTrip->count() : -1);
    out << ' ' << toWall(room.lastUsed) << ' ' << room.hashes.size();
    for (const PendingHash& hash : room.hashes) out << ' ' << hash.frame << ' ' << hash.side << ' ' << hash.value;
    return out.str();
}

std::optional<RoomRecord> NatsRoomStore::decodeRecord(const std::string& code, const std::string& text) {
    std::istringstream in(text);
    RoomRecord room;
    room.code = code;
    std::string format;
    std::array<std::int64_t, 2> roundTrip{};
    std::int64_t lastUsed = 0;
    std::size_t hashes = 0;
    in >> format >> room.quick >> room.joined >> room.started >> room.seed >> room.delay >> room.keys[0] >>
        room.keys[1] >> room.upTo[0] >> room.upTo[1] >> room.comparedUpTo >> roundTrip[0] >> roundTrip[1] >> lastUsed >>
        hashes;
    // A stream that fails once stays failed, so one check covers all the fields above. The count
    // is bounded before the resize below, so a damaged record cannot ask for a huge list.
    if (!in || format != kRecordFormat || hashes > kMaxHashes) return std::nullopt;
    for (std::size_t i = 0; i < 2; ++i) {
        if (room.keys[i] == kNoKey) room.keys[i].clear();
        if (roundTrip[i] >= 0) room.roundTrip[i] = std::chrono::microseconds(roundTrip[i]);
    }
    room.lastUsed = fromWall(lastUsed);
    room.hashes.resize(hashes);
    for (PendingHash& hash : room.hashes) in >> hash.frame >> hash.side >> hash.value;
    // Catches a record that ends before its promised number of hashes.
    if (!in) return std::nullopt;
    return room;
}

// True means NATS answered, even if the key is missing: the entry then stays empty with revision
// 0, which write() takes as "create". False means nothing is known about the key.
bool NatsRoomStore::read(kvStore* bucket, const std::string& key, Entry& entry) const {
    entry = Entry{};
    if (!nats_.up()) return false;
    kvEntry* found = nullptr;
    const natsStatus status = kvStore_Get(&found, bucket, key.c_str());
    if (status == NATS_NOT_FOUND) return true;
    if (status != NATS_OK) return false;
    entry.value.assign(static_cast<const char*>(kvEntry_Value(found)),
                       static_cast<std::size_t>(kvEntry_ValueLen(found)));
    entry.revision = kvEntry_Revision(found);
    kvEntry_Destroy(found);
    return true;
}

bool NatsRoomStore::write(kvStore* bucket, const std::string& key, const std::string& value, std::uint64_t revision) {
    if (!nats_.up()) return false;
    const int length = static_cast<int>(value.size());
    // Create fails if the key exists, and Update fails unless the revision is still the latest, so
    // a write by another process in between is refused either way.
    const natsStatus status = revision == 0
                                  ? kvStore_Create(nullptr, bucket, key.c_str(), value.data(), length)
                                  : kvStore_Update(nullptr, bucket, key.c_str(), value.data(), length, revision);
    return status == NATS_OK;
}

bool NatsRoomStore::edit(kvStore* bucket, const std::string& key,
                         const std::function<bool(std::string& value)>& change) {
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        Entry entry;
        if (!read(bucket, key, entry)) return false;
        // A callback that returns false wants nothing written, and that counts as success.
        if (!change(entry.value)) return true;
        if (write(bucket, key, entry.value, entry.revision)) return true;
    }
    return false;
}

bool NatsRoomStore::add(const RoomRecord& room) {
    forgetOld();
    // Revision 0 makes this a create, so a code in use by any process is refused. False also comes
    // back when NATS is away.
    if (!write(nats_.rooms(), room.code, encodeRecord(room), 0)) return false;
    copies_[room.code] = room;
    return true;
}

std::optional<RoomRecord> NatsRoomStore::find(const std::string& code) const {
    Entry entry;
    // The copy serves only when NATS gave no answer; an answer that the room is missing wins over
    // it.
    if (!read(nats_.rooms(), code, entry)) {
        const auto copy = copies_.find(code);
        return copy == copies_.end() ? std::nullopt : std::optional<RoomRecord>(copy->second);
    }
    std::optional<RoomRecord> room = entry.revision == 0 ? std::nullopt : decodeRecord(code, entry.value);
    if (room) copies_[code] = *room;
    return room;
}

// The edit may run more than once. If a write is refused, it runs again on the fresh record; if
// NATS drops between read and write, the next read fails and it runs on the local copy.
std::optional<RoomRecord> NatsRoomStore::change(const std::string& code, const RoomEdit& edit) {
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        Entry entry;
        if (!read(nats_.rooms(), code, entry)) {
            const auto copy = copies_.find(code);
            if (copy == copies_.end()) return std::nullopt;
            RoomRecord room = copy->second;
            // The edit reaches the copy alone; once NATS answers again, the next read replaces the
            // copy with the bucket's record.
            if (edit(room)) copy->second = room;
            return copy->second;
        }
        const std::optional<RoomRecord> room = entry.revision == 0 ? std::nullopt : decodeRecord(code, entry.value);
        if (!room) {
            copies_.erase(code);
            return std::nullopt;
        }
        RoomRecord edited = *room;
        if (!edit(edited)) return copies_[code] = *room;
        if (write(nats_.rooms(), code, encodeRecord(edited), entry.revision)) return copies_[code] = edited;
    }
    return std::nullopt;
}

void NatsRoomStore::remove(const std::string& code) {
    copies_.erase(code);
    // With NATS away only the copy goes, and the bucket's entries are left to expire.
    if (!nats_.up()) return;
    kvStore_Delete(nats_.rooms(), code.c_str());
    kvStore_Delete(nats_.logs(), code.c_str());
}

std::vector<std::string> NatsRoomStore::codes() const {
    std::vector<std::string> codes;
    kvKeysList keys{};
    // An empty list can also mean that NATS did not answer, so it does not prove there are no
    // rooms.
    if (!nats_.up() || kvStore_Keys(&keys, nats_.rooms(), nullptr) != NATS_OK) return codes;
    for (int i = 0; i < keys.Count; ++i) codes.emplace_back(keys.Keys[i]);
    kvKeysList_Destroy(&keys);
    return codes;
}

std::int64_t NatsRoomStore::appendInput(const std::string& code, const LoggedInput& input) {
    std::int64_t place = -1;
    const std::string line =
        std::to_string(input.frame) + ' ' + std::to_string(input.lane) + ' ' + std::to_string(input.side) + '\n';
    const bool written = edit(nats_.logs(), code, [&](std::string& log) {
        // The newlines already there give the new line's zero-based place: after "10 2 1\n14 0
        // 2\n" it is 2, the same index inputs() gives it. Counting inside the callback keeps this
        // right when a retry finds a longer log.
        place = std::count(log.begin(), log.end(), '\n');
        log += line;
        return true;
    });
    return written ? place : -1;
}

std::vector<LoggedInput> NatsRoomStore::inputs(const std::string& code) const {
    std::vector<LoggedInput> log;
    Entry entry;
    // An unanswered read gives the same empty list as a room without inputs.
    if (!read(nats_.logs(), code, entry)) return log;
    std::istringstream in(entry.value);
    LoggedInput input;
    while (in >> input.frame >> input.lane >> input.side) log.push_back(input);
    return log;
}

void NatsRoomStore::enqueueQuick(const std::string& code) {
    edit(nats_.queue(), kQueueKey, [&](std::string& queue) {
        // Each code is followed by a space, the last one too, so a code must not contain one.
        queue += code + ' ';
        return true;
    });
}

std::optional<std::string> NatsRoomStore::takeQuick() {
    std::optional<std::string> taken;
    const bool written = edit(nats_.queue(), kQueueKey, [&](std::string& queue) {
        // An earlier refused try may have left a code here that another process has since taken;
        // without the reset, an emptied queue would still return it.
        taken.reset();
        const auto space = queue.find(' ');
        if (space == std::string::npos) return false;
        // From "AB CD " this takes "AB" and leaves "CD ".
        taken = queue.substr(0, space);
        queue.erase(0, space + 1);
        return true;
    });
    // The code counts as taken only once the write that took it went in.
    return written ? taken : std::nullopt;
}

std::string NatsRoomStore::unavailable() const {
    if (nats_.up()) return {};
    return "The relay cannot reach its room directory at the moment; try again shortly.";
}

void NatsRoomStore::forgetOld() {
    // Drops copies whose room was last used more than kRecordLife, 11 minutes, ago. Only add()
    // calls this, so copies pile up no further than between two new rooms.
    const TimePoint old = std::chrono::steady_clock::now() - NatsConnection::kRecordLife;
    std::erase_if(copies_, [old](const auto& entry) { return entry.second.lastUsed < old; });
}

}  // namespace relay
