#include "game/computer/LaneModel.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Coarse enough to stay cheap, fine enough that no walker steps through a
// sheep's length in one step at the scene's paces.
constexpr float kStepSeconds = 0.25f;
// How near two sheep are when they touch, as a share of the lane: on the
// scene's lanes two meeting sheep stand 0.49 to 0.73 world units apart
// (their boxes' half sizes), of 6.7.
constexpr float kTouchShare = 0.09f;
// A group at the horizon: a lead worth two of the strongest sheep settles
// it; standing at a side's end, where that side can launch no more into the
// lane, counts for almost as much.
constexpr float kLeadForCertainty = 80.0f;
constexpr float kPlaceWeight = 0.8f;
// A walker still on its way at the horizon: half its points, less for one
// that has far to go.
constexpr float kWalkerPromise = 0.5f;
// More sheep than this a side on one track are left out of the model.
constexpr std::size_t kMaxWalkers = 24;
constexpr std::size_t kMaxArrivals = 8;

struct Walkers {
    std::array<TrackWalker, kMaxWalkers> items;
    std::size_t count = 0;

    void add(const TrackWalker& walker) {
        if (count < kMaxWalkers) items[count++] = walker;
    }
    void remove(std::size_t i) { items[i] = items[--count]; }
};

struct Contest {
    float length;
    float touch;
    float groupSpeed;
    Walkers ours;
    Walkers theirs;
    TrackGroup group;
    float net = 0.0f;

    void slideGroup(float dt) {
        if (!group.present || group.ourFight == group.theirFight) return;
        group.along += (group.ourFight > group.theirFight ? groupSpeed : -groupSpeed) * dt;
        if (group.along >= length) {
            net += static_cast<float>(group.ourPoints);
            group.present = false;
        } else if (group.along <= 0.0f) {
            net -= static_cast<float>(group.theirPoints);
            group.present = false;
        }
    }

    void walk(float dt) {
        for (std::size_t i = ours.count; i-- > 0;) {
            TrackWalker& w = ours.items[i];
            w.along += w.speed * dt;
            if (w.along < length) continue;
            net += static_cast<float>(w.points);
            ours.remove(i);
        }
        for (std::size_t i = theirs.count; i-- > 0;) {
            TrackWalker& w = theirs.items[i];
            w.along -= w.speed * dt;
            if (w.along > 0.0f) continue;
            net -= static_cast<float>(w.points);
            theirs.remove(i);
        }
    }

    // Two front walkers that touch make the track's group.
    void meetFronts() {
        if (group.present || ours.count == 0 || theirs.count == 0) return;
        std::size_t a = 0;
        std::size_t b = 0;
        for (std::size_t i = 1; i < ours.count; ++i) {
            if (ours.items[i].along > ours.items[a].along) a = i;
        }
        for (std::size_t i = 1; i < theirs.count; ++i) {
            if (theirs.items[i].along < theirs.items[b].along) b = i;
        }
        const TrackWalker& mine = ours.items[a];
        const TrackWalker& other = theirs.items[b];
        if (mine.along + touch < other.along) return;
        group = {true, (mine.along + other.along) / 2.0f, mine.fight, other.fight, mine.points, other.points};
        ours.remove(a);
        theirs.remove(b);
    }

    // Walkers that reach the group from behind join their side's total.
    void join() {
        if (!group.present) return;
        for (std::size_t i = ours.count; i-- > 0;) {
            const TrackWalker& w = ours.items[i];
            if (w.along < group.along - touch || w.along > group.along + touch) continue;
            group.ourFight += w.fight;
            group.ourPoints += w.points;
            ours.remove(i);
        }
        for (std::size_t i = theirs.count; i-- > 0;) {
            const TrackWalker& w = theirs.items[i];
            if (w.along < group.along - touch || w.along > group.along + touch) continue;
            group.theirFight += w.fight;
            group.theirPoints += w.points;
            theirs.remove(i);
        }
    }

    // The chance that a group ends our way: its lead, and how near it
    // stands to the end of the side that can no longer reinforce it.
    float groupOdds() const {
        const float lead = static_cast<float>(group.ourFight - group.theirFight) / kLeadForCertainty;
        const float place = (group.along / length - 0.5f) * kPlaceWeight;
        return std::clamp(0.5f + lead + place, 0.0f, 1.0f);
    }

    // What the track still promises when the horizon comes.
    float promise() const {
        float value = 0.0f;
        if (group.present) {
            const float odds = groupOdds();
            value += odds * static_cast<float>(group.ourPoints) - (1.0f - odds) * static_cast<float>(group.theirPoints);
        }
        for (std::size_t i = 0; i < ours.count; ++i) {
            const float near = 0.5f + 0.5f * ours.items[i].along / length;
            value += kWalkerPromise * near * static_cast<float>(ours.items[i].points);
        }
        for (std::size_t i = 0; i < theirs.count; ++i) {
            const float near = 1.0f - 0.5f * theirs.items[i].along / length;
            value -= kWalkerPromise * near * static_cast<float>(theirs.items[i].points);
        }
        return value;
    }
};

}  // namespace

float LaneModel::outlook(const LaneView& lane, std::span<const LaneArrival> arrivals) const {
    if (lane.length <= 0.0f) return 0.0f;
    Contest c{lane.length, lane.length * kTouchShare, groupSpeed_, {}, {}, lane.group};
    for (const TrackWalker& w : lane.ours) c.ours.add(w);
    for (const TrackWalker& w : lane.theirs) c.theirs.add(w);
    std::array<bool, kMaxArrivals> entered{};
    const std::size_t arrivalCount = std::min(arrivals.size(), kMaxArrivals);
    for (float t = 0.0f; t < horizon_; t += kStepSeconds) {
        for (std::size_t i = 0; i < arrivalCount; ++i) {
            const LaneArrival& a = arrivals[i];
            if (entered[i] || a.delay > t) continue;
            entered[i] = true;
            const TrackWalker w{a.ours ? 0.0f : lane.length, a.kind.speed, a.kind.fight, a.kind.points};
            (a.ours ? c.ours : c.theirs).add(w);
        }
        c.slideGroup(kStepSeconds);
        c.walk(kStepSeconds);
        c.meetFronts();
        c.join();
    }
    return c.net + c.promise();
}
