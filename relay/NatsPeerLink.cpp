/*
 * Carries notices between relay processes by turning a room's code and side into a NATS subject
 * and a notice into one line of text. hold() subscribes to a side and remembers the subscription,
 * release() ends it, and send() publishes without needing either. What arrives passes through the
 * connection's single heard handler, where subject and data must both parse before the notice goes
 * on.
 */
#include "relay/NatsPeerLink.h"

#include <charconv>

namespace relay {

namespace {

constexpr std::string_view kPrefix = "kelvora.room.";
constexpr std::string_view kToSide = ".to";

bool isKind(char kind) {
    using Kind = PeerNotice::Kind;
    for (const Kind known : {Kind::Message, Kind::Bye, Kind::Seated, Kind::Gone}) {
        if (kind == static_cast<char>(known)) return true;
    }
    return false;
}

}  // namespace

NatsPeerLink::NatsPeerLink(NatsConnection& nats, Heard heard) : nats_(nats) {
    // This replaces any handler set before, so one connection serves one link.
    nats_.setHeard([heard = std::move(heard)](const std::string& subject, const std::string& data) {
        const auto room = parseSubject(subject);
        const auto notice = decode(data);
        if (room && notice) heard(room->first, room->second, *notice);
    });
}

std::string NatsPeerLink::subjectOf(const std::string& code, int side) {
    return std::string(kPrefix) + code + std::string(kToSide) + std::to_string(side);
}

std::optional<std::pair<std::string, int>> NatsPeerLink::parseSubject(const std::string& subject) {
    const std::string_view text = subject;
    // The tail is ".to" and one digit, 4 characters. For "kelvora.room.AB.to2", 19 characters, the
    // prefix takes 13 and the tail 4, which leaves "AB" as the code and 2 as the side.
    const std::size_t tail = kToSide.size() + 1;
    // The size must exceed prefix and tail together, which refuses an empty code and keeps the
    // substr calls below in range.
    if (text.size() <= kPrefix.size() + tail || text.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    const std::string_view ending = text.substr(text.size() - tail);
    if (ending.substr(0, kToSide.size()) != kToSide || (ending.back() != '1' && ending.back() != '2')) {
        return std::nullopt;
    }
    const std::string code(text.substr(kPrefix.size(), text.size() - kPrefix.size() - tail));
    return std::pair{code, ending.back() - '0'};
}

std::string NatsPeerLink::encode(const PeerNotice& notice) {
    return std::string(1, static_cast<char>(notice.kind)) + ' ' + std::to_string(notice.side) + ' ' +
           std::to_string(notice.logged) + ' ' + notice.text;
}

std::optional<PeerNotice> NatsPeerLink::decode(const std::string& data) {
    // "K S L TEXT": the kind, a space, the side, a space, the place, a space.
    if (data.size() < 6 || !isKind(data[0]) || data[1] != ' ' || (data[2] != '1' && data[2] != '2') || data[3] != ' ') {
        return std::nullopt;
    }
    PeerNotice notice;
    notice.kind = static_cast<PeerNotice::Kind>(data[0]);
    notice.side = data[2] - '0';
    const char* end = data.data() + data.size();
    // The place starts at offset 4 and may have several digits. In "m 2 17 {...}" parsing stops at
    // the space after 17, and all that follows is the text, further spaces included.
    const auto [place, error] = std::from_chars(data.data() + 4, end, notice.logged);
    if (error != std::errc() || place == end || *place != ' ') return std::nullopt;
    notice.text.assign(place + 1, end);
    return notice;
}

void NatsPeerLink::hold(const std::string& code, int side) {
    const auto key = std::pair{code, side};
    // Holding a side twice keeps the one subscription; a second would deliver each notice twice.
    if (held_.count(key) != 0) return;
    // A refused subscription leaves no entry, so a later hold() tries again.
    if (natsSubscription* subscription = nats_.subscribe(subjectOf(code, side))) held_[key] = subscription;
}

void NatsPeerLink::release(const std::string& code, int side) {
    const auto it = held_.find({code, side});
    if (it == held_.end()) return;
    nats_.unsubscribe(it->second);
    held_.erase(it);
}

void NatsPeerLink::send(const std::string& code, int toSide, const PeerNotice& notice) {
    nats_.publish(subjectOf(code, toSide), encode(notice));
}

}  // namespace relay
