// The rooms of several relay processes, in NATS's key-value buckets
// (NatsConnection): a room's record under its code in one bucket, its input
// log in another, the quick queue as one entry in a third. Every write goes
// with the revision it read (compare-and-set): when another process wrote
// in between, the write is refused and the change is read and made again,
// so no process loses another's write. The quick queue is such an entry
// too, so each code leaves it once; a room taken from it is paired only if
// its record still has side 2 free (RelayCore), so one room is never paired
// twice.
//
// While NATS is away, rooms this process read or wrote play on from its
// last copy of their records; no room is made or found anew meanwhile, and
// taps played meanwhile are not in the shared log. The connection must
// outlive the store; not for threads.
#pragma once

#include <map>

#include "relay/NatsConnection.h"
#include "relay/RoomStore.h"

namespace relay {

class NatsRoomStore final : public RoomStore {
public:
    // Writes given up after as many refusals in a row: others write a room
    // a few times a frame at most.
    static constexpr int kWriteTries = 64;

    explicit NatsRoomStore(NatsConnection& nats);

    bool add(const RoomRecord& room) override;
    std::optional<RoomRecord> find(const std::string& code) const override;
    std::optional<RoomRecord> change(const std::string& code, const RoomEdit& edit) override;
    void remove(const std::string& code) override;
    std::vector<std::string> codes() const override;
    std::int64_t appendInput(const std::string& code, const LoggedInput& input) override;
    std::vector<LoggedInput> inputs(const std::string& code) const override;
    void enqueueQuick(const std::string& code) override;
    std::optional<std::string> takeQuick() override;
    std::string unavailable() const override;

    // A record as the bucket holds it, and back (none when it is not one).
    static std::string encodeRecord(const RoomRecord& room);
    static std::optional<RoomRecord> decodeRecord(const std::string& code, const std::string& text);

private:
    struct Entry {
        std::string value;
        std::uint64_t revision = 0;  // 0: no such key
    };
    // False when NATS did not answer.
    bool read(kvStore* bucket, const std::string& key, Entry& entry) const;
    // Writes `value` over the revision read (0: a new key); false when refused.
    bool write(kvStore* bucket, const std::string& key, const std::string& value, std::uint64_t revision);
    // Read, edit, write until a write is taken; false when none was.
    bool edit(kvStore* bucket, const std::string& key, const std::function<bool(std::string& value)>& change);
    void forgetOld();

    NatsConnection& nats_;
    // The last copy of each room seen here, for while NATS is away.
    mutable std::map<std::string, RoomRecord> copies_;
};

}  // namespace relay
