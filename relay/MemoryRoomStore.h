// The rooms of one relay process, in its memory. Not for threads: the relay
// runs on one.
#pragma once

#include <deque>
#include <map>

#include "relay/RoomStore.h"

namespace relay {

class MemoryRoomStore final : public RoomStore {
public:
    bool add(const RoomRecord& room) override;
    std::optional<RoomRecord> find(const std::string& code) const override;
    std::optional<RoomRecord> change(const std::string& code, const RoomEdit& edit) override;
    void remove(const std::string& code) override;
    std::vector<std::string> codes() const override;
    std::int64_t appendInput(const std::string& code, const LoggedInput& input) override;
    std::vector<LoggedInput> inputs(const std::string& code) const override;
    void enqueueQuick(const std::string& code) override;
    std::optional<std::string> takeQuick() override;

private:
    struct Entry {
        RoomRecord record;
        std::vector<LoggedInput> log;
    };
    std::map<std::string, Entry> rooms_;
    std::deque<std::string> quick_;
};

}  // namespace relay
