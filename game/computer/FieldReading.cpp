/*
 * Turns the scene's objects into plain numbers for a strategy to weigh. A full read takes the
 * kinds and queues first, then pairs each of the side's lanes with the nearest one across and
 * measures walkers and groups between the two spawn points. The side's name picks which half of a
 * group is ours, and a sign makes distance grow away from our own end, so the same code serves
 * both sides. Absent objects give closed lanes, zeros or -1 and do not stop the read. The two
 * static queries look straight at the scene and leave the stored reading alone.
 */
#include "game/computer/FieldReading.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/SceneParts.h"
#include "game/lanes/LineParentController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/sheep/SheepController.h"

namespace part = scene_parts;
using engine::SceneObject;

namespace {

// The computer's head is the only child of its holder.
constexpr std::size_t kComputerHead = 0;

// Compares the names as text, so a copy of a side's entry works too. Any name but side 1's gets
// side 1 back.
const MatchState::Side& otherSide(const MatchState::Side& side) {
    return std::string_view(side.name) == MatchState::kPlayer1Side.name ? MatchState::kPlayer2Side
                                                                        : MatchState::kPlayer1Side;
}

const SpawnobjectController* spawnPointOf(const SceneObject* lane) {
    const SceneObject* point = lane != nullptr ? lane->child(part::kLaneSpawnPoint) : nullptr;
    return point != nullptr ? point->getComponent<SpawnobjectController>() : nullptr;
}

// A lane without a spawn point counts as occupied, so it is never offered for a launch.
bool isFree(const SpawnobjectController* point) {
    return point != nullptr && !point->IsTouching && !point->IsColidedParentNotSame;
}

// The other side's lane on the same track: the one nearest across.
const SceneObject* laneAcross(const SceneObject& lane, const std::vector<engine::ObjectRef>& theirLanes) {
    const SceneObject* best = nullptr;
    float bestGap = std::numeric_limits<float>::max();
    for (const engine::ObjectRef& ref : theirLanes) {
        const SceneObject* candidate = ref.get();
        if (candidate == nullptr) continue;
        const float gap = std::fabs(candidate->position().x - lane.position().x);
        // Only x is compared, and of two equally near lanes the earlier in the list wins. There is
        // no limit on the gap, so the result is null only when the list holds no object.
        if (gap < bestGap) {
            bestGap = gap;
            best = candidate;
        }
    }
    return best;
}

// A kind's number is the index of its picture in the side's list; if two kinds share a picture,
// the lower number is returned.
int kindShown(const std::vector<engine::Sprite>& pictures, const SceneObject* head) {
    const auto* image = head != nullptr && head->shown() ? head->getComponent<engine::Image>() : nullptr;
    if (image == nullptr) return -1;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == image->sprite) return static_cast<int>(i);
    }
    return -1;
}

void readKinds(const std::vector<engine::TemplateRef>& templates, std::vector<SheepKindStats>& kinds) {
    kinds.clear();
    for (const engine::TemplateRef& source : templates) {
        const auto* sheep = source ? source.get()->getComponent<SheepController>() : nullptr;
        // A template without a sheep still gets an entry, all zeros: skipping it would shift the
        // later kinds off their numbers.
        kinds.push_back(sheep != nullptr ? SheepKindStats{sheep->speed, sheep->fightPoint, sheep->scorePoint}
                                         : SheepKindStats{});
    }
}

// Where along the track from one spawn point towards the other.
struct Track {
    float x = 0.0f;
    float startY = 0.0f;
    float forward = 1.0f;  // +1 when the other end lies up the screen
    // With our start at y -3 and the other at 3.7, a sheep at y 0 is at 3 for us; read from the
    // other side (start 3.7, forward -1) it is at 3.7, and the two add up to the length of 6.7.
    float along(const SceneObject& object) const { return (object.position().y - startY) * forward; }
};

// Walking or bumped sheep of a lane; a waiting sheep has not entered the field.
void readWalkers(const SceneObject& lane, const Track& track, std::vector<TrackWalker>& out) {
    out.clear();
    for (std::size_t i = part::kLaneFirstSheep; i < lane.childCount(); ++i) {
        const SceneObject* child = lane.child(i);
        const auto* sheep = child != nullptr ? child->getComponent<SheepController>() : nullptr;
        if (sheep == nullptr || (!sheep->isMove && !sheep->isCollided)) continue;
        // A bumped sheep that is not moving is kept with speed 0, so it still blocks or meets
        // others. The list follows child order, not distance.
        out.push_back({track.along(*child), sheep->isMove ? sheep->speed : 0.0f, sheep->fightPoint, sheep->scorePoint});
    }
}

std::size_t sheepIn(const SceneObject* container) {
    return container != nullptr ? container->childCount() : 0;
}

int pointsIn(const SceneObject* container) {
    int points = 0;
    for (std::size_t i = 0; container != nullptr && i < container->childCount(); ++i) {
        const SceneObject* child = container->child(i);
        if (const auto* sheep = child != nullptr ? child->getComponent<SheepController>() : nullptr)
            points += sheep->scorePoint;
    }
    return points;
}

// The group on the track nearest this lane's track among all tracks; groups
// of other tracks are left to their own lane.
void readGroup(const SceneObject* groups, const Track& track, bool side1, float halfTrackGap, TrackGroup& out) {
    // Cleared first, so a group from an earlier read does not linger when none is found now.
    out = {};
    for (std::size_t i = 0; groups != nullptr && i < groups->childCount(); ++i) {
        const SceneObject* group = groups->child(i);
        const auto* line = group != nullptr && group->shown() ? group->getComponent<LineParentController>() : nullptr;
        if (line == nullptr || std::fabs(group->position().x - track.x) > halfTrackGap) continue;
        const SceneObject* ours = group->child(side1 ? part::kGroupPlayer1Sheep : part::kGroupPlayer2Sheep);
        const SceneObject* theirs = group->child(side1 ? part::kGroupPlayer2Sheep : part::kGroupPlayer1Sheep);
        // A group whose sheep have all gone slides on, empty, past the ends.
        if (sheepIn(ours) + sheepIn(theirs) == 0) continue;
        out.present = true;
        out.along = track.along(*group);
        out.ourFight = side1 ? line->player1score : line->player2score;
        out.theirFight = side1 ? line->player2score : line->player1score;
        out.ourPoints = pointsIn(ours);
        out.theirPoints = pointsIn(theirs);
        // The first group that fits is taken; a further one on the same track is ignored.
        return;
    }
}

// Half the narrowest gap between two of the side's lanes: a group further
// than that from a track belongs to another.
float halfTrackGap(const std::vector<engine::ObjectRef>& lanes) {
    // Lanes at x -2, 0 and 2 give a gap of 2 and so a half of 1. With fewer than two lanes the
    // value stays huge, and a group at any x counts as on the track.
    float gap = std::numeric_limits<float>::max();
    for (std::size_t a = 0; a < lanes.size(); ++a) {
        for (std::size_t b = a + 1; b < lanes.size(); ++b) {
            if (!lanes[a] || !lanes[b]) continue;
            gap = std::fmin(gap, std::fabs(lanes[a]->position().x - lanes[b]->position().x));
        }
    }
    return gap / 2.0f;
}

// The front head of a queue on screen, else the computer's head.
int nextKindShown(const MatchState& match, const MatchState::Side& side) {
    const std::vector<engine::ObjectRef>& slots = match.*side.queue;
    // The slot count is checked before the front slot is indexed. A front head that matches no
    // picture falls through to the holder below.
    if (slots.size() == part::kQueueSlots && slots[part::kFrontSlot] && slots[part::kFrontSlot]->shown()) {
        const int kind = kindShown(match.*side.heads, slots[part::kFrontSlot]->find(part::kFrontReadyHead));
        if (kind >= 0) return kind;
    }
    const SceneObject* holder = match.p2_sheepPrefabPos.get();
    if (std::string_view(side.name) != MatchState::kPlayer2Side.name || holder == nullptr) return -1;
    return kindShown(match.*side.heads, holder->child(kComputerHead));
}

}  // namespace

float FieldReading::refillLeft(const MatchState& match, const MatchState::Side& side) {
    const std::vector<engine::ObjectRef>& slots = match.*side.queue;
    if (slots.size() != part::kQueueSlots || !slots[part::kFrontSlot] || !slots[part::kFrontSlot]->shown()) return -1;
    // Ready is tested before the ring, so whatever fill the ring still shows is not taken for time
    // left.
    if (match.*side.queueReady) return 0.0f;
    const SceneObject* ring = slots[part::kFrontSlot]->child(part::kFrontRefill);
    const auto* image = ring != nullptr ? ring->getComponent<engine::Image>() : nullptr;
    // The fill is the share of the refill still to run: a ring at 0.25 means a quarter of
    // kRefillSeconds.
    return image != nullptr ? image->fillAmount * static_cast<float>(MatchState::kRefillSeconds) : -1.0f;
}

bool FieldReading::laneOpen(const MatchState& match, const MatchState::Side& side, std::size_t lane) {
    const std::vector<engine::ObjectRef>& lanes = match.*side.lanes;
    return lane < lanes.size() && isFree(spawnPointOf(lanes[lane].get()));
}

void FieldReading::read(const MatchState& match, const MatchState::Side& side) {
    const MatchState::Side& other = otherSide(side);
    const bool side1 = std::string_view(side.name) == MatchState::kPlayer1Side.name;
    readKinds(match.*side.templates, ourKinds_);
    readKinds(match.*other.templates, theirKinds_);
    ourNext_ = match.*side.kind;
    // Callers index ourKinds() with this after checking only for a negative value, so with three
    // kinds a 3 must become -1 here.
    if (ourNext_ >= static_cast<int>(ourKinds_.size())) ourNext_ = -1;
    theirNext_ = nextKindShown(match, other);
    theirRefillLeft_ = refillLeft(match, other);
    const SceneObject* groupTemplate = match.lineParentprefab.get();
    const auto* groupLine = groupTemplate != nullptr ? groupTemplate->getComponent<LineParentController>() : nullptr;
    groupSpeed_ = groupLine != nullptr ? groupLine->speed : 0.0f;

    const std::vector<engine::ObjectRef>& ourLanes = match.*side.lanes;
    const float gap = halfTrackGap(ourLanes);
    // Resizing instead of rebuilding keeps the walker buffers of the lanes already there.
    lanes_.resize(ourLanes.size());
    for (std::size_t i = 0; i < ourLanes.size(); ++i) {
        LaneView& view = lanes_[i];
        const SceneObject* lane = ourLanes[i].get();
        const SceneObject* across = lane != nullptr ? laneAcross(*lane, match.*other.lanes) : nullptr;
        const SceneObject* start = lane != nullptr ? lane->child(part::kLaneSpawnPoint) : nullptr;
        const SceneObject* end = across != nullptr ? across->child(part::kLaneSpawnPoint) : nullptr;
        if (start == nullptr || end == nullptr) {
            // The entry stays in place, closed and with length 0, because a lane's index here is
            // also the index that gets tapped.
            view = {};
            continue;
        }
        const float rise = end->position().y - start->position().y;
        const Track track{start->position().x, start->position().y, rise >= 0.0f ? 1.0f : -1.0f};
        view.length = std::fabs(rise);
        view.open = isFree(spawnPointOf(lane));
        view.openToThem = isFree(spawnPointOf(across));
        readWalkers(*lane, track, view.ours);
        // Their walkers are measured on our track too, so their distance shrinks towards 0 as they
        // come nearer.
        readWalkers(*across, track, view.theirs);
        readGroup(match.generateLineParent.get(), track, side1, gap, view.group);
    }
}
