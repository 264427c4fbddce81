// One game's side of an online match, as plain state: what it says to the
// relay, what it makes of what the relay says, and when its match may run
// the next frame. No sockets, no threads and no wall clock: the caller owns
// the connection and hands in a clock (steady time, injected so tests can
// move it).
//
// Call order, all from one thread:
//   1. Construct with the game's version and how to enter a room; the hello
//      is queued at once, the room request once the relay welcomes it.
//   2. After each message the relay sends, receive() it; after anything the
//      session or the player did, send takeOutgoing() in order.
//   3. Once playing(): for each frame due at 60 a second of game time call
//      advance(), and up to framesBehind() more at once; when it gives taps,
//      run that frame with them. Between frames the local player's taps go
//      to tap(), emoji to sendEmoji(), and after each frame for which
//      hashDue() holds, hashAfter(). When startCount() grows, the relay
//      started the match again from frame 0 (a rejoin): reset the match to
//      frame 0 and run it again from there, with the same seed.
//   4. When the connection drops (without a bye, or after the relay's
//      shutdown bye in a started match), connectionLost(). If
//      reconnecting() then holds, open a new connection and call
//      reconnect(): its messages go to the new connection.
//   5. A match may end (state() Ended) while frames that both sides closed
//      are still to run: advance() keeps giving them, so that a match whose
//      end the other device reached first ends here on the same frame.
// The session owns its LockstepClock; whatever the clock function reads
// must outlive the session.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/net/LockstepClock.h"
#include "engine/net/Protocol.h"

namespace engine::net {

class OnlineSession {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    // How this game enters a room.
    using Entry = std::variant<Create, Join, Quick>;

    enum class State {
        // For a room, for the other player to come, for the other side's
        // word, or for the relay after a reconnect.
        Waiting,
        Playing,
        // The relay said bye, or the other side broke the lockstep (kFault:
        // the session has queued a leave, so the relay ends the other match too).
        Ended,
        Lost,  // the connection went away without a word
    };

    // Silence from the other side for this long shows the waiting text.
    static constexpr std::chrono::seconds kQuietLimit{3};
    // A frame blocked this long (three frames of game time) counts as late
    // input: the delay grows by one frame, once for each frame so blocked.
    // Time, not tries, so that how often the caller asks does not matter.
    static constexpr std::chrono::milliseconds kLateAfter{50};
    static constexpr int kHashEvery = kLockstepFps;
    // End codes of the session's own, beside the relay's Bye::k* codes.
    static constexpr std::string_view kFault = "fault";
    static constexpr std::string_view kLost = "lost";
    static constexpr std::string_view kWaitingText = "Waiting for the other player\u2026";

    OnlineSession(std::string version, Entry entry, Clock clock);

    // A message from the relay, decoded or as text; text the session cannot
    // read ends the match (a relay of another protocol version is told
    // apart, in words).
    void receive(const Message& message);
    void receive(std::string_view text);
    // In a started match that is still on, the session waits for
    // reconnect(); otherwise, or when the connection of a reconnect drops
    // before the relay takes this game back, the match ends Lost.
    void connectionLost();
    // Whether the game should open a new connection and call reconnect().
    bool reconnecting() const { return comeback_ == Comeback::Dropped && !ending_; }
    // Queues the hello, then the rejoin once the relay welcomes it; what was
    // queued for the old connection is dropped. False, and nothing queued,
    // unless reconnecting().
    bool reconnect();
    std::vector<Message> takeOutgoing();

    State state() const;
    // What to show the player: the waiting text (after kQuietLimit of
    // silence, when the match had begun), or why the match ended.
    std::string text() const;
    // Why the match ended: a Bye::k* code, kFault or kLost, and the words.
    const std::optional<Bye>& ending() const { return ending_; }
    const std::string& room() const { return room_; }
    bool playing() const { return clock_.has_value(); }
    // Valid once playing().
    std::uint64_t seed() const { return seed_; }
    int side() const { return clock_ ? clock_->localSide() : 0; }
    int delay() const { return clock_ ? clock_->delay() : 0; }
    std::int64_t frame() const { return clock_ ? clock_->frame() : 0; }
    // What brings this game back into its side after a drop; none before the start.
    std::optional<Rejoin> rejoinMessage() const;
    // How often the match started: 1 at the start, one more for each rejoin.
    int startCount() const { return starts_; }
    // Whether the match replays frames both sides had closed before a
    // rejoin.
    bool catchingUp() const { return clock_ && clock_->frame() < replayEnd_; }
    // Whether the other player left the match (at its end, or giving up).
    bool otherLeft() const { return otherLeft_; }

    // The local player's tap on one of its own lanes; ignored unless the
    // match is on. During a replay it plays just past the frames this side
    // had closed before the rejoin; while waiting for the relay after a
    // drop, and once the other player left, it is dropped.
    void tap(int lane);
    bool canRun() const;
    // The taps frame() plays, and the session moves on to the next frame;
    // none when the frame cannot run yet (the caller asks again later).
    // After the match ended it still gives the frames both sides closed.
    std::optional<std::vector<LockstepTap>> advance();
    // Frames that may run at once beyond the display's pace: during a
    // replay, every frame whose taps are known; in play, how far the other
    // device is ahead; after the end, every frame still closed.
    std::int64_t framesBehind() const;
    // A game that runs frames as fast as the taps allow (not paced by a
    // display) always waits for the other side, and is never late: it
    // keeps the delay it started with. Paced (the default), a frame blocked
    // kLateAfter grows the delay.
    void setPacedByDisplay(bool paced) { growsWhenLate_ = paced; }
    static bool hashDue(std::int64_t frame) { return (frame + 1) % kHashEvery == 0; }
    void hashAfter(std::int64_t frame, std::uint64_t value);
    void sendEmoji(int index);
    // Emoji the other player sent since the last call.
    std::vector<int> takeEmoji();
    // The local player leaves the match; the relay's bye follows. Away
    // from the relay (after a drop), the match ends here at once.
    void leave();

private:
    // Where the session stands with a connection that dropped mid-match.
    enum class Comeback {
        None,
        Dropped,  // waiting for reconnect()
        Asked,    // hello and rejoin queued; no start yet
        Logging,  // started again; the relay's log is coming
    };

    void play(const Message& message);
    void start(const Start& start);
    void restart(const Start& start);
    void logged(const Frames& batch);
    void end(std::string_view code, std::string reason);
    void send(Message message);

    std::string version_;
    Entry entry_;
    Clock now_;
    std::vector<Message> outgoing_;
    std::string room_;
    std::optional<LockstepClock> clock_;
    std::uint64_t seed_ = 0;
    std::string key_;
    std::optional<Bye> ending_;
    bool lost_ = false;
    TimePoint lastHeard_{};
    std::optional<TimePoint> blockedSince_;
    bool grewForThisBlock_ = false;
    bool growsWhenLate_ = true;
    std::int64_t sentThrough_ = -1;
    std::vector<int> emoji_;
    Comeback comeback_ = Comeback::None;
    int starts_ = 0;
    // The first frame of a replayed match that was not closed by both sides.
    std::int64_t replayEnd_ = 0;
    bool otherLeft_ = false;
};

}  // namespace engine::net
