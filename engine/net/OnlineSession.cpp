#include "engine/net/OnlineSession.h"

#include <algorithm>
#include <utility>

namespace engine::net {

OnlineSession::OnlineSession(std::string version, Entry entry, Clock clock)
    : version_(std::move(version)), entry_(entry), now_(std::move(clock)) {
    send(Hello{version_});
}

void OnlineSession::receive(const Message& message) {
    if (const auto* ping = std::get_if<Ping>(&message)) return send(Pong{ping->id});
    if (ending_ || std::holds_alternative<Pong>(message)) return;
    if (const auto* bye = std::get_if<Bye>(&message)) {
        // A relay that restarts says so: a started match tries again, as
        // after a drop (another relay may take the room up).
        if (bye->code == Bye::kShutdown && clock_ && comeback_ == Comeback::None && !otherLeft_) {
            comeback_ = Comeback::Dropped;
            return;
        }
        return end(bye->code, bye->reason);
    }
    if (std::holds_alternative<Welcome>(message)) {
        if (comeback_ == Comeback::Asked) return send(*rejoinMessage());
        return std::visit([this](const auto& entry) { send(entry); }, entry_);
    }
    if (const auto* room = std::get_if<Room>(&message)) {
        room_ = room->code;
        return;
    }
    if (const auto* begin = std::get_if<Start>(&message)) {
        if (comeback_ == Comeback::Asked) return restart(*begin);
        if (clock_) return end(kFault, "The relay started the match a second time.");
        return start(*begin);
    }
    const bool fromOtherSide = std::holds_alternative<Input>(message) || std::holds_alternative<Frames>(message) ||
                               std::holds_alternative<Delay>(message) || std::holds_alternative<Emoji>(message) ||
                               std::holds_alternative<Leave>(message);
    if (!fromOtherSide || !clock_) {
        return end(kFault, "The relay sent " + std::string(typeOf(message)) + " out of turn.");
    }
    play(message);
}

void OnlineSession::receive(std::string_view text) {
    const Decoded decoded = decode(text);
    if (decoded.message) return receive(*decoded.message);
    if (decoded.refusal.kind == Refusal::Kind::OtherVersion) {
        return end(Bye::kVersion, "The relay speaks protocol " + std::to_string(decoded.refusal.version) +
                                      "; this game speaks protocol " + std::to_string(kProtocolVersion) +
                                      ". Update the game.");
    }
    end(kFault, "The relay sent a message this game could not read: " + decoded.refusal.text + ".");
}

void OnlineSession::connectionLost() {
    if (ending_ || comeback_ == Comeback::Dropped) return;
    // The relay ends the room after the other's leave: nothing to come back to.
    if (otherLeft_) return end(Bye::kLeft, "The other player left the match.");
    if (clock_ && comeback_ != Comeback::Asked) {
        comeback_ = Comeback::Dropped;
        return;
    }
    lost_ = true;
    end(kLost, "Connection lost");
}

bool OnlineSession::reconnect() {
    if (!reconnecting()) return false;
    comeback_ = Comeback::Asked;
    outgoing_.clear();
    send(Hello{version_});
    return true;
}

std::vector<Message> OnlineSession::takeOutgoing() {
    return std::exchange(outgoing_, {});
}

OnlineSession::State OnlineSession::state() const {
    if (ending_) return lost_ ? State::Lost : State::Ended;
    if (!clock_ || comeback_ != Comeback::None || now_() - lastHeard_ >= kQuietLimit) return State::Waiting;
    return State::Playing;
}

std::string OnlineSession::text() const {
    switch (state()) {
        case State::Waiting:
            // A drop the game noticed before the silence showed waits as quietly.
            if (clock_ && now_() - lastHeard_ < kQuietLimit) return {};
            return std::string(kWaitingText);
        case State::Playing:
            return {};
        case State::Ended:
        case State::Lost:
            break;
    }
    return ending_->reason;
}

std::optional<Rejoin> OnlineSession::rejoinMessage() const {
    if (!clock_) return std::nullopt;
    return Rejoin{room_, clock_->localSide(), key_};
}

void OnlineSession::tap(int lane) {
    if (!clock_ || ending_ || otherLeft_ || comeback_ != Comeback::None) return;
    const LockstepTap made = clock_->tap(lane);
    send(Input{made.frame, lane, int(kAbsent)});
}

bool OnlineSession::canRun() const {
    return clock_ && comeback_ == Comeback::None && clock_->canRun();
}

std::optional<std::vector<LockstepTap>> OnlineSession::advance() {
    if (!clock_ || comeback_ != Comeback::None) return std::nullopt;
    // The other device may have closed frames it ran before the end: they
    // run here too, and nothing more is said.
    if (ending_) return clock_->canRun() ? std::optional(clock_->advance()) : std::nullopt;
    if (!clock_->canRun()) {
        const TimePoint now = now_();
        if (!blockedSince_) blockedSince_ = now;
        if (growsWhenLate_ && !grewForThisBlock_ && now - *blockedSince_ >= kLateAfter) {
            grewForThisBlock_ = true;
            const auto change = clock_->growDelay(clock_->delay() + 1);
            if (change) send(Delay{change->from, change->frames, int(kAbsent)});
        }
        return std::nullopt;
    }
    blockedSince_.reset();
    grewForThisBlock_ = false;
    std::vector<LockstepTap> taps = clock_->advance();
    if (const std::int64_t through = clock_->localThrough(); through > sentThrough_) {
        sentThrough_ = through;
        send(Frames{through, int(kAbsent)});
    }
    return taps;
}

std::int64_t OnlineSession::framesBehind() const {
    if (!canRun()) return 0;
    const std::int64_t known = clock_->remoteThrough() - clock_->frame() + 1;
    if (ending_ || catchingUp()) return known;
    // Running right up to the other's last word would only stall at once:
    // what is left of its lead once the delay is taken off is the lag.
    return std::max<std::int64_t>(0, known - 1 - clock_->delay());
}

void OnlineSession::hashAfter(std::int64_t frame, std::uint64_t value) {
    if (clock_ && !ending_ && comeback_ == Comeback::None) send(Hash{frame, value});
}

void OnlineSession::sendEmoji(int index) {
    if (clock_ && !ending_ && comeback_ == Comeback::None) send(Emoji{index, int(kAbsent)});
}

std::vector<int> OnlineSession::takeEmoji() {
    return std::exchange(emoji_, {});
}

void OnlineSession::leave() {
    if (ending_) return;
    if (comeback_ == Comeback::Dropped || comeback_ == Comeback::Asked) return end(Bye::kLeft, "You left the match.");
    send(Leave{int(kAbsent)});
}

void OnlineSession::play(const Message& message) {
    lastHeard_ = now_();
    if (const auto* tap = std::get_if<Input>(&message)) {
        const LockstepTap made{tap->frame, tap->side, tap->lane};
        // This side's own taps come back only in the log of a rejoin.
        const bool known = comeback_ == Comeback::Logging ? clock_->logged(made) : clock_->receive(made);
        if (!known) {
            end(kFault, "The other game sent a tap for frame " + std::to_string(tap->frame) + " it could not make.");
        }
    } else if (const auto* batch = std::get_if<Frames>(&message)) {
        if (batch->side == side()) return logged(*batch);
        clock_->remoteThrough(batch->upTo);
    } else if (const auto* change = std::get_if<Delay>(&message)) {
        if (!clock_->receiveDelay({change->from, change->frames})) {
            end(kFault, "The other game grew the delay from frame " + std::to_string(change->from) +
                            ", which this game had run already.");
        }
    } else if (const auto* emoji = std::get_if<Emoji>(&message)) {
        emoji_.push_back(emoji->index);
    } else if (std::holds_alternative<Leave>(message)) {
        // The relay's bye follows, which ends the match; a tap made now
        // could no longer reach the other side.
        otherLeft_ = true;
    }
}

void OnlineSession::start(const Start& begin) {
    clock_.emplace(begin.side, begin.delay, begin.startFrame);
    seed_ = begin.seed;
    key_ = begin.key;
    lastHeard_ = now_();
    sentThrough_ = clock_->localThrough();
    starts_ = 1;
}

void OnlineSession::restart(const Start& begin) {
    if (begin.side != side() || begin.seed != seed_) {
        return end(kFault, "The relay took this game back into another match.");
    }
    clock_.emplace(LockstepClock::replay(begin.side, begin.delay));
    key_ = begin.key;
    replayEnd_ = begin.startFrame;
    lastHeard_ = now_();
    blockedSince_.reset();
    grewForThisBlock_ = false;
    comeback_ = Comeback::Logging;
    ++starts_;
}

void OnlineSession::logged(const Frames& batch) {
    // The relay gives this side's own frames only in the log, after every
    // logged tap: from here on this side's taps land past them.
    if (comeback_ != Comeback::Logging) {
        return end(kFault, "The relay sent this game's own frames out of turn.");
    }
    clock_->closedThrough(batch.side, batch.upTo);
    sentThrough_ = clock_->localThrough();
    comeback_ = Comeback::None;
}

void OnlineSession::end(std::string_view code, std::string reason) {
    // The other game broke the lockstep: the relay hears this one leave, so
    // both matches end rather than play on apart.
    if (code == kFault && clock_) send(Leave{int(kAbsent)});
    ending_ = Bye{std::string(code), std::move(reason)};
}

void OnlineSession::send(Message message) {
    outgoing_.push_back(std::move(message));
}

}  // namespace engine::net
