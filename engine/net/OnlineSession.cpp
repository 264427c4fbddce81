#include "engine/net/OnlineSession.h"

#include <utility>

namespace engine::net {

OnlineSession::OnlineSession(std::string version, Entry entry, Clock clock)
    : version_(std::move(version)), entry_(entry), now_(std::move(clock)) {
    send(Hello{version_});
}

void OnlineSession::receive(const Message& message) {
    if (const auto* ping = std::get_if<Ping>(&message)) return send(Pong{ping->id});
    if (ending_ || std::holds_alternative<Pong>(message)) return;
    if (const auto* bye = std::get_if<Bye>(&message)) return end(bye->code, bye->reason);
    if (std::holds_alternative<Welcome>(message)) {
        return std::visit([this](const auto& entry) { send(entry); }, entry_);
    }
    if (const auto* room = std::get_if<Room>(&message)) {
        room_ = room->code;
        return;
    }
    if (const auto* begin = std::get_if<Start>(&message)) {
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
    if (ending_) return;
    lost_ = true;
    end(kLost, "Connection lost");
}

std::vector<Message> OnlineSession::takeOutgoing() {
    return std::exchange(outgoing_, {});
}

OnlineSession::State OnlineSession::state() const {
    if (ending_) return lost_ ? State::Lost : State::Ended;
    if (!clock_ || now_() - lastHeard_ >= kQuietLimit) return State::Waiting;
    return State::Playing;
}

std::string OnlineSession::text() const {
    switch (state()) {
        case State::Waiting:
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
    if (!clock_ || ending_) return;
    const LockstepTap made = clock_->tap(lane);
    send(Input{made.frame, lane, int(kAbsent)});
}

bool OnlineSession::canRun() const {
    return clock_ && !ending_ && clock_->canRun();
}

std::optional<std::vector<LockstepTap>> OnlineSession::advance() {
    if (!clock_ || ending_) return std::nullopt;
    if (!clock_->canRun()) {
        const TimePoint now = now_();
        if (!blockedSince_) blockedSince_ = now;
        if (!grewForThisBlock_ && now - *blockedSince_ >= kLateAfter) {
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

void OnlineSession::hashAfter(std::int64_t frame, std::uint64_t value) {
    if (clock_ && !ending_) send(Hash{frame, value});
}

void OnlineSession::sendEmoji(int index) {
    if (clock_ && !ending_) send(Emoji{index, int(kAbsent)});
}

std::vector<int> OnlineSession::takeEmoji() {
    return std::exchange(emoji_, {});
}

void OnlineSession::leave() {
    if (!lost_) send(Leave{int(kAbsent)});
}

void OnlineSession::play(const Message& message) {
    lastHeard_ = now_();
    if (const auto* tap = std::get_if<Input>(&message)) {
        if (!clock_->receive({tap->frame, tap->side, tap->lane})) {
            end(kFault, "The other game sent a tap for frame " + std::to_string(tap->frame) + " it could not make.");
        }
    } else if (const auto* batch = std::get_if<Frames>(&message)) {
        clock_->remoteThrough(batch->upTo);
    } else if (const auto* change = std::get_if<Delay>(&message)) {
        if (!clock_->receiveDelay({change->from, change->frames})) {
            end(kFault, "The other game grew the delay from frame " + std::to_string(change->from) +
                            ", which this game had run already.");
        }
    } else if (const auto* emoji = std::get_if<Emoji>(&message)) {
        emoji_.push_back(emoji->index);
    }
    // A leave is followed by the relay's bye, which ends the match.
}

void OnlineSession::start(const Start& begin) {
    clock_.emplace(begin.side, begin.delay, begin.startFrame);
    seed_ = begin.seed;
    key_ = begin.key;
    lastHeard_ = now_();
    sentThrough_ = clock_->localThrough();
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
