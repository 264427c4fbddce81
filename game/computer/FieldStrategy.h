// The Normal and Hard computer: it reads the field as a player sees it
// (FieldReading), weighs what its next sheep would do in each lane it can
// launch into (LaneModel) and sends it where it helps most: turning a group
// that pushes towards its end, breaking a standstill, meeting a walker that
// would score, adding to a push it leads, or walking an empty lane. A lane
// where the sheep would only be pushed back counts for nothing.
//
// Each lane is weighed against the other side's next sheep landing in any
// lane open to it, each as likely. Hard reads that sheep's kind off the
// other side's queue and looks further ahead; Normal expects a sheep of
// middling strength, looks less far, and now and then settles for a lane
// that is merely good.
//
// Neither reacts faster than a person: a choice is tapped no sooner than a
// human reaction time after the reading it was made on (a person who watches
// the refill ring run out has chosen by the time it does), and never within
// the lane lock of its last tap. Both play either side through the side table.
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
#include "game/computer/LaneModel.h"
#include "game/match/ComputerLevel.h"

class FieldStrategy : public ComputerStrategy {
public:
    // Easy is the match's own computer; given here, it plays as Normal.
    FieldStrategy(ComputerLevel level, std::uint64_t seed);

    struct Style;
    // A style of its own, for measuring one style against another.
    FieldStrategy(const Style& style, std::uint64_t seed);

    std::optional<std::size_t> nextLaunch(const MatchState& match, const MatchState::Side& side,
                                          double gameSeconds) override;

    // One decision on the field as it stands: the lane the side's next sheep
    // should go to now, or none when no lane is open, the queue shows no
    // sheep. No timing.
    std::optional<std::size_t> chooseLane(const MatchState& match, const MatchState::Side& side);

    // How a level plays.
    struct Style {
        float reactionMin;  // seconds from a reading to its tap
        float reactionMax;
        float horizon;  // seconds the lane model looks ahead
        // Expects the kind the other side's queue shows next.
        bool readsTheirQueue;
        // How many of the other side's coming sheep each lane is weighed against.
        int replies;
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
    float expected(const LaneView& lane, const LaneArrival* mine, const LaneArrival& theirs, float share) const;
    LaneArrival theirNextArrival();
    void weighLanes(int next);
    std::optional<std::size_t> bestLane();
    float replyDelay() const;

    Style style_;
    engine::Random dice_;
    // The reaction time of the next choice, drawn when the last one was made.
    float reaction_;
    FieldReading reading_;
    // What the next sheep adds in each lane; the lanes a slip may take.
    std::vector<float> worth_;
    std::vector<std::size_t> slips_;
    // A sheep of the other side's average kind, due with its next.
    LaneArrival middling_;
    std::optional<Choice> pending_;
    std::optional<double> lastTap_;
    double now_ = 0.0;
};
