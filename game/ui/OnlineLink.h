// The screens' way to the online match: what they read of it and what they
// ask of it. The world's link answers through its OnlineController (none
// there: idle, and every request does nothing); a test may install its own
// stand-in to see the requests and play the phases.
#pragma once

#include <string>

#include "game/online/OnlineController.h"

namespace engine {
class World;
}

class OnlineLink {
public:
    virtual ~OnlineLink() = default;

    virtual OnlineController::Phase phase() const = 0;
    virtual OnlineController::Result result() const = 0;
    virtual std::string roomCode() const = 0;
    virtual std::string statusText() const = 0;
    virtual std::string joinLink() const = 0;

    virtual void QuickMatch() = 0;
    virtual void CreateRoom() = 0;
    virtual void JoinRoom(const std::string& code) = 0;
    virtual void CancelOnline() = 0;
    virtual void LeaveMatch() = 0;
    virtual void SendEmoji(int index) = 0;
    virtual void Dismiss() = 0;

    // The world's link: the installed stand-in, else its controller's. Valid
    // while the world lives.
    static OnlineLink& of(engine::World& world);
    // Puts `link` (which must outlive its use; nullptr removes it) in the
    // controller's place for this world's screens.
    static void install(engine::World& world, OnlineLink* link);
};
