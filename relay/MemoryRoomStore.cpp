#include "relay/MemoryRoomStore.h"

namespace relay {

bool MemoryRoomStore::add(const RoomRecord& room) {
    return rooms_.emplace(room.code, Entry{room, {}}).second;
}

std::optional<RoomRecord> MemoryRoomStore::find(const std::string& code) const {
    const auto it = rooms_.find(code);
    if (it == rooms_.end()) return std::nullopt;
    return it->second.record;
}

void MemoryRoomStore::update(const RoomRecord& room) {
    const auto it = rooms_.find(room.code);
    if (it != rooms_.end()) it->second.record = room;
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

void MemoryRoomStore::appendInput(const std::string& code, const LoggedInput& input) {
    const auto it = rooms_.find(code);
    if (it != rooms_.end()) it->second.log.push_back(input);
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
