/*
 * Gives a world's screens one object to ask about the online match, whether or not a controller
 * exists. Each call on the default link looks the controller up again and passes the call on, or
 * answers with an idle or empty value. OnlineLink::of picks between that default and an installed
 * link, both kept in one slot per world.
 */
#include "game/ui/OnlineLink.h"

#include "engine/world/World.h"

namespace {

// Answers through whatever OnlineController the world has at the moment.
class ControllerLink final : public OnlineLink {
public:
    // Null until OnlineLink::of sets it; controller() uses it unchecked, so this link has to be
    // obtained through of().
    engine::World* world = nullptr;

    OnlineController::Phase phase() const override {
        const OnlineController* c = controller();
        return c != nullptr ? c->phase() : OnlineController::Phase::idle;
    }
    OnlineController::Result result() const override {
        const OnlineController* c = controller();
        return c != nullptr ? c->result() : OnlineController::Result::none;
    }
    std::string roomCode() const override {
        const OnlineController* c = controller();
        return c != nullptr ? c->roomCode() : std::string();
    }
    std::string statusText() const override {
        const OnlineController* c = controller();
        return c != nullptr ? c->statusText() : std::string();
    }
    std::string joinLink() const override {
        const OnlineController* c = controller();
        return c != nullptr ? c->joinLink() : std::string();
    }
    void QuickMatch() override {
        if (OnlineController* c = controller()) c->QuickMatch();
    }
    void CreateRoom() override {
        if (OnlineController* c = controller()) c->CreateRoom();
    }
    void JoinRoom(const std::string& code) override {
        if (OnlineController* c = controller()) c->JoinRoom(code);
    }
    void CancelOnline() override {
        if (OnlineController* c = controller()) c->CancelOnline();
    }
    void LeaveMatch() override {
        if (OnlineController* c = controller()) c->LeaveMatch();
    }
    void SendEmoji(int index) override {
        if (OnlineController* c = controller()) c->SendEmoji(index);
    }
    void Dismiss() override {
        if (OnlineController* c = controller()) c->Dismiss();
    }

private:
    // Looked up on every call and not kept, so a controller that appears or goes later is followed
    // without a stale pointer.
    OnlineController* controller() const { return world->service<OnlineController>(); }
};

// One per world (owned by its services).
struct LinkSlot {
    ControllerLink controller;
    OnlineLink* installed = nullptr;
};

}  // namespace

OnlineLink& OnlineLink::of(engine::World& world) {
    LinkSlot& slot = world.services().get<LinkSlot>();
    if (slot.installed != nullptr) return *slot.installed;
    slot.controller.world = &world;
    return slot.controller;
}

void OnlineLink::install(engine::World& world, OnlineLink* link) {
    // The slot holds a plain pointer and takes no ownership. References that of() handed out
    // earlier keep pointing at the previous link.
    world.services().get<LinkSlot>().installed = link;
}
