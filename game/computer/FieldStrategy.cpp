#include "game/computer/FieldStrategy.h"

#include <algorithm>
#include <array>
#include <limits>

#include "game/computer/LaneModel.h"

namespace {

// A side's lanes stay locked this long after a tap (a tap inside it is
// refused), with a frame to spare.
constexpr double kLaneLockSeconds = MatchState::kLaneLockSeconds + 0.05;
// When the screen shows no refill ring for the other side (the computer's
// own cycle), its next launch is expected about half a cycle away; when it
// does, a person's reaction after the ring ends.
constexpr float kUnseenReplyDelay = 2.25f;
constexpr float kReplyReaction = 0.3f;
// Spreads equal lanes at random, far below any point that matters.
constexpr float kTieSpread = 0.05f;
constexpr float kClosed = -std::numeric_limits<float>::max();

SheepKindStats kindOr(const std::vector<SheepKindStats>& kinds, int kind) {
    return kind >= 0 && static_cast<std::size_t>(kind) < kinds.size() ? kinds[static_cast<std::size_t>(kind)]
                                                                      : SheepKindStats{};
}

constexpr FieldStrategy::Style kNormal{0.5f, 0.9f, 10.0f, false, 1, 0.2f};
constexpr FieldStrategy::Style kHard{0.25f, 0.35f, 12.0f, true, 2, 0.0f};
// A side's refill, as its ring shows it.
constexpr auto kRefillSeconds = static_cast<float>(MatchState::kRefillSeconds);

}  // namespace

FieldStrategy::Style FieldStrategy::styleOf(ComputerLevel level) {
    return level == ComputerLevel::hard ? kHard : kNormal;
}

FieldStrategy::FieldStrategy(ComputerLevel level, std::uint64_t seed) : FieldStrategy(styleOf(level), seed) {}

FieldStrategy::FieldStrategy(const Style& style, std::uint64_t seed)
    : style_(style), dice_(seed), reaction_(dice_.Range(style_.reactionMin, style_.reactionMax)) {}

std::optional<std::size_t> FieldStrategy::nextLaunch(const MatchState& match, const MatchState::Side& side,
                                                     double gameSeconds) {
    now_ = gameSeconds;
    if (match.IsGameover) {
        pending_.reset();
        return std::nullopt;
    }
    const bool ready = match.*side.queueReady;
    if (pending_) return tapWhenDue(match, side, ready);
    // A launch starts the refill, but the queue may still read ready for a
    // frame or so after it (until the refill's first step runs): a choice
    // made then would be tapped a whole refill later, on a stale field.
    if (lastTap_ && now_ < *lastTap_ + kLaneLockSeconds) return std::nullopt;
    // A person watches the ring run out and has chosen by the time it does.
    const float left = ready ? 0.0f : FieldReading::refillLeft(match, side);
    if (left < 0.0f || left > reaction_) return std::nullopt;
    if (const std::optional<std::size_t> lane = chooseLane(match, side)) {
        pending_ = Choice{*lane, gameSeconds + reaction_};
        reaction_ = dice_.Range(style_.reactionMin, style_.reactionMax);
    }
    return std::nullopt;
}

std::optional<std::size_t> FieldStrategy::tapWhenDue(const MatchState& match, const MatchState::Side& side,
                                                     bool ready) {
    if (!ready || now_ < pending_->tapAt || (lastTap_ && now_ < *lastTap_ + kLaneLockSeconds)) return std::nullopt;
    const std::size_t lane = pending_->lane;
    pending_.reset();
    // The lane filled up since: choose again, on a fresh reading.
    if (!FieldReading::laneOpen(match, side, lane)) return std::nullopt;
    lastTap_ = now_;
    return lane;
}

std::optional<std::size_t> FieldStrategy::chooseLane(const MatchState& match, const MatchState::Side& side) {
    reading_.read(match, side);
    return bestLane();
}

float FieldStrategy::replyDelay() const {
    const float left = reading_.theirRefillLeft();
    return left >= 0.0f ? left + kReplyReaction : kUnseenReplyDelay;
}

// What a lane is worth with these of our arrivals, given that the other
// side's next sheep lands in one of the lanes open to it, each as likely.
float FieldStrategy::expected(const LaneView& lane, const LaneArrival* mine, const LaneArrival& theirs,
                              float share) const {
    const LaneModel model(style_.horizon, reading_.groupSpeed());
    std::array<LaneArrival, 2> arrivals{};
    std::size_t count = 0;
    if (mine != nullptr) arrivals[count++] = *mine;
    const float plain = model.outlook(lane, std::span(arrivals.data(), count));
    float value = plain;
    // Each later sheep of theirs: the next as shown, the ones after it of
    // middling strength, a refill apart.
    LaneArrival later = theirs;
    for (int k = 0; k < style_.replies && share > 0.0f; ++k) {
        arrivals[count] = later;
        value += share * (model.outlook(lane, std::span(arrivals.data(), count + 1)) - plain);
        later = middling_;
        later.delay = theirs.delay + static_cast<float>(k + 1) * kRefillSeconds;
    }
    return value;
}

// The other side's next sheep: the kind its queue shows, for a level that
// reads it, else a sheep of middling strength; due when its ring runs out.
LaneArrival FieldStrategy::theirNextArrival() {
    const std::vector<SheepKindStats>& kinds = reading_.theirKinds();
    SheepKindStats mean;
    for (const SheepKindStats& k : kinds) {
        mean.speed += k.speed;
        mean.fight += k.fight;
        mean.points += k.points;
    }
    if (!kinds.empty()) {
        const int n = static_cast<int>(kinds.size());
        mean.speed /= static_cast<float>(n);
        mean.fight /= n;
        mean.points = (mean.points + n / 2) / n;
    }
    middling_ = {false, replyDelay(), mean};
    const int shown = style_.readsTheirQueue ? reading_.theirNext() : -1;
    return shown >= 0 ? LaneArrival{false, replyDelay(), kindOr(kinds, shown)} : middling_;
}

// What the next sheep adds in each open lane, against the other side's
// next sheep landing anywhere it can.
void FieldStrategy::weighLanes(int next) {
    const std::vector<LaneView>& lanes = reading_.lanes();
    const LaneArrival mine{true, 0.0f, reading_.ourKinds()[static_cast<std::size_t>(next)]};
    const LaneArrival theirs = theirNextArrival();
    const auto openToThem = std::count_if(lanes.begin(), lanes.end(), [](const LaneView& l) { return l.openToThem; });
    worth_.assign(lanes.size(), kClosed);
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (!lanes[i].open) continue;
        const float share = lanes[i].openToThem ? 1.0f / static_cast<float>(openToThem) : 0.0f;
        worth_[i] = expected(lanes[i], &mine, theirs, share) - expected(lanes[i], nullptr, theirs, share) +
                    dice_.Range(0.0f, kTieSpread);
    }
}

std::optional<std::size_t> FieldStrategy::bestLane() {
    const int next = reading_.ourNext();
    if (next < 0) return std::nullopt;
    weighLanes(next);
    const auto best = std::max_element(worth_.begin(), worth_.end());
    if (best == worth_.end() || *best == kClosed) return std::nullopt;
    std::size_t chosen = static_cast<std::size_t>(best - worth_.begin());
    if (style_.slipChance > 0.0f && dice_.Range(0.0f, 1.0f) < style_.slipChance) {
        // Any other lane where the sheep still does some good.
        slips_.clear();
        for (std::size_t i = 0; i < worth_.size(); ++i) {
            if (i != chosen && worth_[i] > kTieSpread) slips_.push_back(i);
        }
        if (!slips_.empty()) chosen = slips_[static_cast<std::size_t>(dice_.Range(0, static_cast<int>(slips_.size())))];
    }
    return chosen;
}
