/*
 * Picks the link a world's screens talk to: the one installed in that world's slot, else its
 * registered service, else an idle object, so callers get a reference and need no null check.
 */
#include "game/online/OnlineLink.h"

#include "engine/world/World.h"

namespace {

// The link of a world without an online match: idle, and deaf.
class IdleLink final : public OnlineLink {
public:
    Phase phase() const override { return Phase::idle; }
    Result result() const override { return Result::none; }
    std::string roomCode() const override { return {}; }
    std::string statusText() const override { return {}; }
    std::string joinLink() const override { return {}; }
    void QuickMatch() override {}
    void CreateRoom() override {}
    void JoinRoom(const std::string&) override {}
    void CancelOnline() override {}
    void LeaveMatch() override {}
    void SendEmoji(int) override {}
    void Dismiss() override {}
};

// One per world (owned by its services).
struct LinkSlot {
    OnlineLink* installed = nullptr;
};

}  // namespace

OnlineLink& OnlineLink::of(engine::World& world) {
    // One object serves every world, which works because it holds no state.
    static IdleLink idle;
    // Looked up afresh on each call, so installing or removing a link shows at the next call,
    // while a reference kept from before stays on the old one.
    if (OnlineLink* installed = world.services().get<LinkSlot>().installed) return *installed;
    OnlineLink* match = world.service<OnlineLink>();
    return match != nullptr ? *match : idle;
}

void OnlineLink::install(engine::World& world, OnlineLink* link) {
    world.services().get<LinkSlot>().installed = link;
}
