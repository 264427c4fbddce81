/*
 * Keeps each room's record and input log in one map entry under its code, with a queue of codes
 * beside the map. Lookups hand out copies, so a stored record is altered only through change().
 * Queueing a code does not check that its room exists; remove() clears a code from both places.
 */
#include "relay/MemoryRoomStore.h"

namespace relay {

bool MemoryRoomStore::add(const RoomRecord& room) {
    // emplace leaves an existing entry alone, so a code already in use gives false and keeps its
    // record and log.
    return rooms_.emplace(room.code, Entry{room, {}}).second;
}

std::optional<RoomRecord> MemoryRoomStore::find(const std::string& code) const {
    const auto it = rooms_.find(code);
    if (it == rooms_.end()) return std::nullopt;
    return it->second.record;
}

std::optional<RoomRecord> MemoryRoomStore::change(const std::string& code, const RoomEdit& edit) {
    const auto it = rooms_.find(code);
    if (it == rooms_.end()) return std::nullopt;
    RoomRecord room = it->second.record;
    // The edit works on a copy: when it returns false, whatever it altered is dropped and the
    // stored record comes back.
    if (edit(room)) it->second.record = room;
    return it->second.record;
}

void MemoryRoomStore::remove(const std::string& code) {
    rooms_.erase(code);
    std::erase(quick_, code);
}

std::vector<std::string> MemoryRoomStore::codes() const {
    std::vector<std::string> codes;
    codes.reserve(rooms_.size());
    for (const auto& [code, entry] : rooms_) codes.push_back(code);
    return codes;
}

std::int64_t MemoryRoomStore::appendInput(const std::string& code, const LoggedInput& input) {
    const auto it = rooms_.find(code);
    if (it == rooms_.end()) return -1;
    it->second.log.push_back(input);
    // The place is the zero-based index just filled: the first input gets 0, the third gets 2.
    return static_cast<std::int64_t>(it->second.log.size()) - 1;
}

std::vector<LoggedInput> MemoryRoomStore::inputs(const std::string& code) const {
    const auto it = rooms_.find(code);
    return it == rooms_.end() ? std::vector<LoggedInput>{} : it->second.log;
}

void MemoryRoomStore::enqueueQuick(const std::string& code) {
    quick_.push_back(code);
}

std::optional<std::string> MemoryRoomStore::takeQuick() {
    if (quick_.empty()) return std::nullopt;
    std::string code = std::move(quick_.front());
    quick_.pop_front();
    return code;
}

}  // namespace relay
