// The Normal and Hard computer: it reads the field as a player sees it
// (FieldReading), weighs what its next sheep would do in each lane it can
// launch into (LaneModel) and sends it where it helps most: turning a group
// that pushes towards its end, breaking a standstill, meeting a walker that
// would score, adding to a push it leads, or walking an empty lane. A lane
// where the sheep would only be pushed back counts for nothing.
//
// Hard looks further ahead and expects the other side's next sheep (shown in
// its queue) to answer in the lane where it hurts most; when nothing on the
// field calls for its sheep yet it holds the launch for a moment, so that it
// answers the other side's launch instead of inviting one. Normal weighs
// only its own sheep, over a shorter stretch, and now and then settles for a
// lane that is merely good.
//
// Neither reacts faster than a person: a choice is tapped no sooner than a
// human reaction time after the reading it was made on, and never within the
// lane lock of its last tap. Both play either side through the side table.
//
// Ownership: the seat owns one per match; it keeps its reading buffers and
// its pending choice between frames. Call nextLaunch() every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "game/computer/ComputerStrategy.h"
#include "game/computer/FieldReading.h"
#include "game/match/ComputerLevel.h"

class FieldStrategy : public ComputerStrategy {
public:
    // Easy is the match's own computer; given here, it plays as Normal.
    FieldStrategy(ComputerLevel level, std::uint64_t seed);

    struct Style;
    // A level of its own, for measuring one style against another.
    FieldStrategy(const Style& style, std::uint64_t seed);

    std::optional<std::size_t> nextLaunch(const MatchState& match, const MatchState::Side& side,
                                          double gameSeconds) override;

    // One decision on the field as it stands: the lane the side's next sheep
    // should go to now, or none when no lane is open, the queue shows no
    // sheep, or (Hard) the moment is better spent waiting. No timing.
    std::optional<std::size_t> chooseLane(const MatchState& match, const MatchState::Side& side);

    // How a level plays.
    struct Style {
        float reactionMin;  // seconds from a reading to its tap
        float reactionMax;
        float horizon;  // seconds the lane model looks ahead
        bool expectsReply;
        // Weighs the sheep after the next one (the queue shows it) with it.
        bool plansAhead;
        // The worth below which a launch waits for the other side, and how long.
        float holdBelow;
        float maxHold;
        // The chance of taking a good lane that is not the best.
        float slipChance;
    };
    static Style styleOf(ComputerLevel level);

private:
    struct Choice {
        std::size_t lane;
        double tapAt;
    };

    std::optional<std::size_t> tapWhenDue(const MatchState& match, const MatchState::Side& side, bool ready);
    void weighLanes(int next);
    std::optional<std::size_t> bestLane(bool mayHold);
    float replyDelay() const;

    Style style_;
    engine::Random dice_;
    // The reaction time of the next choice, drawn when the last one was made.
    float reaction_;
    FieldReading reading_;
    // Per lane: what the sheep adds there, and that less the other side's answer.
    std::vector<float> gain_;
    std::vector<float> worth_;
    std::vector<float> later_;
    std::vector<float> replyLoss_;
    std::vector<std::size_t> slips_;
    std::optional<Choice> pending_;
    std::optional<double> readySince_;
    std::optional<double> lastTap_;
    double now_ = 0.0;
};
