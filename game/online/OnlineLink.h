// The screens' way to the online match: what they read of it and what they
// ask of it. The world's OnlineController is its link (none there: idle,
// and every request does nothing); a test may install its own stand-in to
// see the requests and play the phases. The screens know the match by this
// alone, so the match may know the screens' lanes without a cycle.
#pragma once

#include <string>

namespace engine {
class World;
}

class OnlineLink {
public:
    enum class Phase {
        idle,        // no online match
        connecting,  // to the relay, or into a room
        waiting,     // in a room (its code known once created), for the other player
        playing,     // the match runs (or waits for the other device's taps)
        over,        // it ended; the screens show why
    };
    // How an online match ended, for this device.
    enum class Result { none, won, lost };
    // Settings keys of the online counts (kept apart from the other modes').
    static constexpr const char* kOnlineWinsKey = "onlineWins";
    static constexpr const char* kOnlineLossesKey = "onlineLosses";

    virtual ~OnlineLink() = default;

    virtual Phase phase() const = 0;
    virtual Result result() const = 0;
    // The side this device plays (1 or 2) once a match starts, else 0.
    virtual int localSide() const { return 0; }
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
