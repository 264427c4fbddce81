// The online match: one side of a match played by lockstep with another
// device through the relay. It opens the connection, enters a room, holds
// the world to the lockstep's fixed frames (as its frame gate) once the
// match starts, routes this device's lane taps to the relay and plays both
// sides' taps on the frames the clock gives, sends the state hash, and
// ends the match as the relay or the field says.
//
// The screens reach it as world.service<OnlineController>() and hear it
// through the world's GameEvents (online* kinds). It owns the connection
// and the session; they go with it, and so does its frame gate.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/net/OnlineSession.h"
#include "engine/world/FrameGate.h"
#include "game/lanes/LaneTapRoute.h"
#include "game/match/MatchState.h"
#include "game/online/OnlineLink.h"
#include "game/services/GameEvents.h"

namespace engine {
class TypeRegistry;
namespace net {
class Transport;
}
}  // namespace engine

class OnlineController : public engine::Behaviour, public engine::FrameGate, public LaneTapRoute, public OnlineLink {
public:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

    // The home screen's online card. Each starts from idle or over, and
    // does nothing in the other phases.
    void QuickMatch() override;
    void CreateRoom() override;
    // The code as typed: letters of either case; anything that is not a
    // room code ends at once with the reason.
    void JoinRoom(const std::string& code) override;
    // The waiting card's Cancel: leaves the room, back to idle.
    void CancelOnline() override;
    // The leave prompt's yes during a match: the match counts as a loss.
    void LeaveMatch() override;
    // This player's emoji reaction; the other device shows it too.
    void SendEmoji(int index) override;
    // Back to idle once the screens are done with an ended match.
    void Dismiss() override;

    Phase phase() const override { return phase_; }
    Result result() const override { return result_; }
    int localSide() const override;
    // The room's code once the relay gave one, else empty.
    std::string roomCode() const override;
    int delay() const;
    // The waiting text while the other device is quiet, or why the match
    // ended; empty otherwise.
    std::string statusText() const override;
    // A link that opens the game in this room (the page's address with
    // ?room=CODE); empty before the code is known.
    std::string joinLink() const override;

    // Where the relay is: the configuration's "relayUrl" (which --relay and
    // ?relay= replace), unless set here. Takes effect at the next connection.
    void setRelayUrl(std::string url) { relayUrl_ = std::move(url); }
    std::string relayUrl() const;
    // The page's own address for joinLink() (the web build sets it).
    void setPageAddress(std::string address) { pageAddress_ = std::move(address); }

    // LaneTapRoute: during the match, a tap on this device's own lanes goes
    // to the relay (the lane lights at once; the tap plays later, on both
    // devices), and one on the other side's lanes does nothing.
    bool takesTaps() const override { return phase_ == Phase::playing; }
    bool routeTap(const MatchState::Side& side, const engine::ObjectRef& lane) override;
    bool ownsTaps(const MatchState::Side& side) const override { return localSideRow() == &side; }
    // A runner that runs the match's frames as fast as the taps allow (the
    // headless one) says so before the match: it never counts as late, so
    // the delay stays as the relay chose it.
    void setPacedByDisplay(bool paced) { pacedByDisplay_ = paced; }
    // For a runner paced by the network (the headless one): blocks up to
    // `limit` for the connection's news; false when there is no connection.
    bool waitForNetwork(std::chrono::milliseconds limit);
    // Whether the match ended because the connection went away.
    bool lostConnection() const { return lostConnection_; }
    // Message bytes (the text of each) sent to and received from the relay
    // since this match's connection opened.
    std::uint64_t bytesSent() const { return bytesSent_; }
    std::uint64_t bytesReceived() const { return bytesReceived_; }
    // Frames of the match run on this device so far.
    std::int64_t matchFrame() const { return frame_; }

    // A recorded match played again with no connection, as this device
    // played it: the seed, this device's side, then every tap with the frame
    // it played at (before that frame runs). The frames then run as fast as
    // the runner asks.
    void ReplayMatch(std::uint64_t seed, int side);
    void ReplayTap(const engine::net::LockstepTap& tap);
    // The match as played so far, as a script that replays it offline
    // (`online SEED SIDE`, one `tap-at FRAME SIDE LANE` a tap, the frames).
    std::string recording() const;
    // Whether the relay ended the match because the two fell out of step.
    bool outOfStep() const { return outOfStep_; }
    // Whether the match replays, after a rejoin, frames both sides had closed.
    bool catchingUp() const { return phase_ == Phase::playing && session_ && session_->catchingUp(); }

    // engine::FrameGate: true commits the frame, which the world runs next.
    double frameSeconds() const override;
    bool mayRunFrame() override;
    std::int64_t framesBehind() const override;

    static void registerType(engine::TypeRegistry& registry);

private:
    void connect(engine::net::OnlineSession::Entry entry);
    // The connection's news in, the session's messages out, and what they
    // change: the phase, the quiet text, the other player's emoji.
    void pump();
    void flush();
    void connectionDropped();
    void restartForReplay();
    void resetField();
    void followSession();
    void beginMatch();
    void playTaps(const std::vector<engine::net::LockstepTap>& taps);
    void sendHashDue();
    // The field decided the match.
    void matchDecided(bool player2Lost);
    // The match is over for this device: `words` say why (empty when the
    // field decided it), `result` is counted.
    void finish(Result result, std::string words);
    void count(Result result);
    void setPhase(Phase phase);
    void post(GameEvent event);
    const MatchState::Side* localSideRow() const;
    bool replayFrame();
    std::uint64_t matchSeed() const;

    struct Replay {
        std::uint64_t seed = 0;
        int side = 1;
        std::vector<engine::net::LockstepTap> taps;
    };

    Phase phase_ = Phase::idle;
    Result result_ = Result::none;
    std::string relayUrl_;
    // Which of a comma list of relays is the one to use.
    std::size_t relayTurn_ = 0;
    std::string pageAddress_;
    std::string endWords_;
    std::unique_ptr<engine::net::Transport> transport_;
    std::unique_ptr<engine::net::OnlineSession> session_;
    std::int64_t frame_ = 0;
    std::int64_t hashedThrough_ = -1;
    bool quiet_ = false;
    bool lostConnection_ = false;
    int startsSeen_ = 0;
    std::optional<Replay> replay_;
    std::vector<engine::net::LockstepTap> played_;
    bool outOfStep_ = false;
    bool pacedByDisplay_ = true;
    std::uint64_t bytesSent_ = 0;
    std::uint64_t bytesReceived_ = 0;
};
