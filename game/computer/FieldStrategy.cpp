#include "game/computer/FieldStrategy.h"

#include <algorithm>
#include <array>
#include <limits>

#include "game/computer/LaneModel.h"

namespace {

// A side's lanes stay locked this long after a tap (a tap inside it is
// refused), with a frame to spare.
constexpr double kLaneLockSeconds = 1.05;
// When the screen shows no refill ring for the other side (the computer's
// own cycle), its next launch is expected about half a cycle away; when it
// does, a person's reaction after the ring ends.
constexpr float kUnseenReplyDelay = 2.25f;
constexpr float kReplyReaction = 0.3f;
// Spreads equal lanes at random, far below any point that matters.
constexpr float kTieSpread = 0.05f;
constexpr float kClosed = -std::numeric_limits<float>::max();
// The sheep after the next one enters a refill and a reaction later.
constexpr float kFollowUpDelay = 4.75f;

SheepKindStats kindOr(const std::vector<SheepKindStats>& kinds, int kind) {
    return kind >= 0 && static_cast<std::size_t>(kind) < kinds.size() ? kinds[static_cast<std::size_t>(kind)]
                                                                      : SheepKindStats{};
}

std::span<const LaneArrival> one(const LaneArrival& arrival) {
    return {&arrival, 1};
}

constexpr FieldStrategy::Style kNormal{0.5f, 0.9f, 10.0f, false, false, 0.0f, 0.0f, 0.2f};
constexpr FieldStrategy::Style kHard{0.25f, 0.35f, 14.0f, true, false, 0.0f, 0.0f, 0.0f};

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
        readySince_.reset();
        return std::nullopt;
    }
    const bool ready = match.*side.queueReady;
    if (!ready) readySince_.reset();
    if (ready && !readySince_) readySince_ = gameSeconds;
    if (pending_) return tapWhenDue(match, side, ready);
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
    const bool mayHold = style_.maxHold > 0.0f && (!readySince_ || now_ - *readySince_ < style_.maxHold);
    return bestLane(mayHold);
}

float FieldStrategy::replyDelay() const {
    const float left = reading_.theirRefillLeft();
    return left >= 0.0f ? left + kReplyReaction : kUnseenReplyDelay;
}

// What each open lane is worth for the next sheep: what it adds there, and,
// looking ahead, what the sheep after it can add (in the same lane or the
// best other), less what the other side's shown next sheep can take back.
void FieldStrategy::weighLanes(int next) {
    const std::vector<LaneView>& lanes = reading_.lanes();
    const std::size_t n = lanes.size();
    const LaneModel model(style_.horizon, reading_.groupSpeed());
    const LaneArrival mine{true, 0.0f, reading_.ourKinds()[static_cast<std::size_t>(next)]};
    const int afterKind = style_.plansAhead ? reading_.ourAfter() : -1;
    const LaneArrival after{true, kFollowUpDelay, kindOr(reading_.ourKinds(), afterKind)};
    const int replyKind = style_.expectsReply ? reading_.theirNext() : -1;
    const LaneArrival theirs{false, replyDelay(), kindOr(reading_.theirKinds(), replyKind)};

    worth_.assign(n, kClosed);
    gain_.assign(n, 0.0f);
    later_.assign(n, 0.0f);
    replyLoss_.assign(n, 0.0f);
    for (std::size_t j = 0; j < n; ++j) {
        const float base = model.outlook(lanes[j], {});
        if (replyKind >= 0 && lanes[j].openToThem) replyLoss_[j] = base - model.outlook(lanes[j], one(theirs));
        if (afterKind >= 0 && lanes[j].open) later_[j] = model.outlook(lanes[j], one(after)) - base;
        if (!lanes[j].open) continue;
        gain_[j] = model.outlook(lanes[j], one(mine)) - base;
        float plan = gain_[j];
        if (afterKind >= 0) {
            const std::array<LaneArrival, 2> both{mine, after};
            plan = model.outlook(lanes[j], both) - base;
        }
        worth_[j] = plan;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (worth_[i] == kClosed) continue;
        float elsewhere = 0.0f;
        float answer = 0.0f;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            elsewhere = std::max(elsewhere, later_[j]);
            answer = std::max(answer, replyLoss_[j]);
        }
        if (replyKind >= 0 && lanes[i].openToThem) {
            const std::array<LaneArrival, 2> both{mine, theirs};
            answer = std::max(answer, gain_[i] + model.outlook(lanes[i], {}) - model.outlook(lanes[i], both));
        }
        worth_[i] = std::max(worth_[i], gain_[i] + elsewhere) - answer + dice_.Range(0.0f, kTieSpread);
    }
}

std::optional<std::size_t> FieldStrategy::bestLane(bool mayHold) {
    const int next = reading_.ourNext();
    if (next < 0) return std::nullopt;
    weighLanes(next);
    const auto best = std::max_element(worth_.begin(), worth_.end());
    if (best == worth_.end() || *best == kClosed) return std::nullopt;
    std::size_t chosen = static_cast<std::size_t>(best - worth_.begin());
    if (mayHold && gain_[chosen] < style_.holdBelow) return std::nullopt;
    if (style_.slipChance > 0.0f && dice_.Range(0.0f, 1.0f) < style_.slipChance) {
        // Any other lane where the sheep still does some good.
        slips_.clear();
        for (std::size_t i = 0; i < worth_.size(); ++i) {
            if (i != chosen && gain_[i] > kTieSpread) slips_.push_back(i);
        }
        if (!slips_.empty()) chosen = slips_[static_cast<std::size_t>(dice_.Range(0, static_cast<int>(slips_.size())))];
    }
    return chosen;
}
