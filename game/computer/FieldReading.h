// What one side of a match sees of the field, as plain numbers: for each of
// its lanes, the sheep walking on the track from either end, the group
// standing or sliding on it, and whether the side can launch there; and the
// kinds both sides' queues show next. Distances run along the track from the
// side's own spawn point (0) to the other side's (length), in world units.
//
// Everything here is what the screen shows: positions, kinds (and so their
// strength, points and pace), a group's two totals, the heads waiting in the
// queues and how far a refill has run. Nothing is read from the random
// generator or from the match's timers.
//
// A FieldReading owns its buffers and keeps them between reads, so a reading
// every frame allocates only while the field grows past what it saw before.
// read() replaces the whole reading.
#pragma once

#include <cstddef>
#include <vector>

#include "game/match/MatchState.h"

struct SheepKindStats {
    float speed = 0.0f;  // world units per second
    int fight = 0;
    int points = 0;
};

// A sheep that walks by itself (or stands where a bump stopped it).
struct TrackWalker {
    float along = 0.0f;
    float speed = 0.0f;
    int fight = 0;
    int points = 0;
};

// The group on a track, if any: both sides' totals as the group shows them,
// and the points their sheep still on the field would score.
struct TrackGroup {
    bool present = false;
    float along = 0.0f;
    int ourFight = 0;
    int theirFight = 0;
    int ourPoints = 0;
    int theirPoints = 0;
};

struct LaneView {
    float length = 0.0f;
    // Nothing stands on the side's spawn point of this lane: a tap there launches.
    bool open = false;
    // The other side's spawn point of this track is free for its next launch.
    bool openToThem = false;
    std::vector<TrackWalker> ours;
    std::vector<TrackWalker> theirs;
    TrackGroup group;
};

class FieldReading {
public:
    // Reads the field as `side` sees it. Lanes follow the side's lane list;
    // a lane whose track has no lane of the other side reads as closed.
    void read(const MatchState& match, const MatchState::Side& side);
    // Whether a tap on the side's lane would launch now (its spawn point is
    // free), without a whole reading.
    static bool laneOpen(const MatchState& match, const MatchState::Side& side, std::size_t lane);

    const std::vector<LaneView>& lanes() const { return lanes_; }
    const std::vector<SheepKindStats>& ourKinds() const { return ourKinds_; }
    const std::vector<SheepKindStats>& theirKinds() const { return theirKinds_; }
    // The kind the side launches next (during a refill, the one the refill
    // brings), or -1 when its queue shows none.
    int ourNext() const { return ourNext_; }
    // The kind the other side shows next (its front head, or the computer's
    // head), or -1 when the screen shows none.
    int theirNext() const { return theirNext_; }
    // Seconds until the other side's refill ends, as its refill ring shows
    // (0 when it is ready); negative when the screen shows no ring.
    float theirRefillLeft() const { return theirRefillLeft_; }
    // The same for a side's own ring, without a whole reading.
    static float refillLeft(const MatchState& match, const MatchState::Side& side);
    // The speed at which a group slides, from the group template.
    float groupSpeed() const { return groupSpeed_; }

private:
    std::vector<LaneView> lanes_;
    std::vector<SheepKindStats> ourKinds_;
    std::vector<SheepKindStats> theirKinds_;
    int ourNext_ = -1;
    int theirNext_ = -1;
    float theirRefillLeft_ = -1.0f;
    float groupSpeed_ = 0.0f;
};
