#include "game/sheep/SheepController.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/lanes/LineParentController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GoalSound.h"
#include "game/match/MatchState.h"
#include "game/online/OnlineLink.h"
#include "game/services/AdioManager.h"
#include "game/services/GameEvents.h"

namespace {

namespace part = scene_parts;

constexpr double kGoalWait = 1.2;
constexpr const char* kDestroyTag = "Destroy";
// The tag of side 2's sheep.
constexpr const char* kPlayer2Tag = "2";
// The biggest kind's fight points: its meetings sound heavier.
constexpr int kBigFightPoint = 40;
constexpr double kBobSeconds = 0.4;
constexpr float kBobLow = 0.85f;
constexpr float kBobHigh = 1.0f;

engine::SceneObject* grandparent(const engine::SceneObject& object) {
    return object.parent() != nullptr ? object.parent()->parent() : nullptr;
}

// A sheep sits in a group when its parent is one of the group's side
// containers.
bool insideGroup(const engine::SceneObject& sheep) {
    const engine::SceneObject* group = grandparent(sheep);
    return group != nullptr && group->getComponent<LineParentController>() != nullptr;
}

void setLabel(engine::SceneObject* label, int value) {
    engine::SceneObject* holder = label != nullptr ? label->child(part::kTotalLabel) : nullptr;
    if (holder == nullptr) return;
    if (auto* text = holder->getComponent<engine::Text>()) text->text = std::to_string(value);
}

void playEffect(const MatchState& game, SoundClip clip) {
    if (AdioManager* audio = game.adioManager.get()) audio->SetAudioClip(clip);
}

// The counter is the only store of a side's points, so anything but a plain
// decimal integer in it means there is nothing to lower.
bool parseCounter(std::string_view text, int& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

void SheepController::registerType(engine::TypeRegistry& registry) {
    registry.add<SheepController>("SheepController")
        .field("speed", &SheepController::speed)
        .field("fightPoint", &SheepController::fightPoint)
        .field("scorePoint", &SheepController::scorePoint)
        .field("direction", &SheepController::direction)
        .field("PlayerName", &SheepController::PlayerName)
        .field("oldParentNameRef", &SheepController::oldParentNameRef)
        .field("sheepIndex", &SheepController::sheepIndex)
        .field("isCollided", &SheepController::isCollided)
        .field("isJointAndColide", &SheepController::isJointAndColide)
        .field("isMove", &SheepController::isMove);
}

void SheepController::onCreate() {
    MatchState* game = world().service<MatchState>();
    if (game == nullptr) return;
    destroyObject = game->*MatchState::sideOf(PlayerName).farDestroyZone;
}

void SheepController::onStart() {
    rigidbody2d = object().getComponent<engine::Body>();
}

void SheepController::onUpdate() {
    if (!isMove) return;
    const MatchState* game = world().service<MatchState>();
    if (game != nullptr && game->IsGameover) return;
    object().translateSelf(direction * speed * static_cast<float>(world().deltaTime()));
}

void SheepController::onContactBegin(const engine::Contact& contact) {
    engine::SceneObject* other = contact.otherObject.get();
    if (other == nullptr) return;
    if (other->compareTag(kDestroyTag)) {
        world().destroy(object());
        return;
    }
    auto* otherSheep = other->getComponent<SheepController>();
    if (otherSheep == nullptr) return;
    otherSheep->isCollided = true;
    isCollided = true;

    MatchState* game = world().service<MatchState>();
    if (game == nullptr) return;
    if (other->compareTag(kPlayer2Tag) && otherSheep->PlayerName != PlayerName) {
        // Side 1's run of an opposing contact; side 2's run only marks both.
        MeetOpponent(*game, *otherSheep);
    } else if (other->tag() == object().tag()) {
        JoinOnContact(*game, *otherSheep);
    }
}

// A new group at the opponent's place takes both sheep's flocks, side 1's
// into its first container and side 2's into its second, and starts moving
// towards the weaker side.
void SheepController::MeetOpponent(const MatchState& game, SheepController& opponent) {
    engine::SceneObject& other = opponent.object();
    engine::SceneObject* group = MakeGroup(game, other);
    if (group == nullptr) return;
    const engine::ObjectRef groupRef = *group;
    isJointAndColide = true;
    opponent.isJointAndColide = true;
    PlaceGroup(game, *group, other);

    SetLineParent(object().parent(), group->child(part::kGroupPlayer1Sheep));
    SetLineParent(other.parent(), group->child(part::kGroupPlayer2Sheep));
    UpdateLineParentScore(groupRef);
    SetDownHead(object(), sheepIndex, game.p1_SheepDownHead);
    SetDownHead(other, opponent.sheepIndex, game.p2_SheepDownHead);
    CloudAnimation(groupRef);
    playEffect(game, fightPoint == kBigFightPoint ? SoundClip::meetBig : SoundClip::meet);
    auto* line = group->getComponent<LineParentController>();
    if (line != nullptr) ScoreCounting(line->player1score, line->player2score, groupRef);
    isMove = false;
    opponent.isMove = false;
    if (line != nullptr) ShowGroupTotals(*group, *line);
}

// A copy of the group template at the opponent's place, named after this
// sheep's lane; none without a template.
engine::SceneObject* SheepController::MakeGroup(const MatchState& game, const engine::SceneObject& other) {
    engine::SceneObject* lineTemplate = game.lineParentprefab.get();
    if (lineTemplate == nullptr) return nullptr;
    engine::SceneObject& group = world().instantiate(*lineTemplate, other.position());
    if (engine::SceneObject* lane = object().parent()) group.setName(lane->name());
    return &group;
}

// The group replaces the lane's earlier one under the groups' parent and
// takes the opponent's pivot and scale.
void SheepController::PlaceGroup(const MatchState& game, engine::SceneObject& group, const engine::SceneObject& other) {
    engine::SceneObject* groups = game.generateLineParent.get();
    if (groups != nullptr) RemoveEarlierGroups(*groups, group.name());
    if (groups != nullptr) group.setParent(groups);
    if (auto* groupRect = group.getComponent<engine::RectTransform>()) {
        if (const auto* otherRect = other.getComponent<engine::RectTransform>()) groupRect->pivot = otherRect->pivot;
    }
    group.setLocalScale(other.localScale());
}

// The name match is by substring and removes the lane's earlier group with
// every sheep still in it. Destruction waits for the end of the frame, so the
// index scan sees every child (the new group among them, not yet moved
// there). An empty name would match every group, so it removes none.
void SheepController::RemoveEarlierGroups(engine::SceneObject& groups, const std::string& laneName) {
    if (laneName.empty()) return;
    for (std::size_t i = 0; i < groups.childCount(); ++i) {
        engine::SceneObject* old = groups.child(i);
        if (old->name().find(laneName) != std::string::npos) world().destroy(old);
    }
}

void SheepController::ShowGroupTotals(engine::SceneObject& group, const LineParentController& line) {
    setLabel(group.child(part::kGroupPlayer1Total), line.player1score);
    setLabel(group.child(part::kGroupPlayer2Total), line.player2score);
}

// Events go to the older collider first, which is the sheep already in the
// group. Joining from its side would move its container's sheep into the
// arriving sheep's lane and strand them there, so that run makes the
// arriving sheep join instead; the arriving sheep's own run then finds both
// in one container, as when it runs first.
void SheepController::JoinOnContact(const MatchState& game, SheepController& other) {
    if (insideGroup(object()) && !insideGroup(other.object())) {
        other.JoinSameSide(game, object());
    } else {
        JoinSameSide(game, other.object());
    }
}

void SheepController::JoinSameSide(const MatchState& game, engine::SceneObject& other) {
    isJointAndColide = true;
    SetDownHead(object(), sheepIndex, game.*MatchState::sideOf(PlayerName).downHeads);
    playEffect(game, SoundClip::join);
    isMove = false;
    SetLineParent(object().parent(), other.parent());
    UpdateLineParentScore(grandparent(other));
    engine::SceneObject* h = grandparent(object());
    auto* line = h != nullptr ? h->getComponent<LineParentController>() : nullptr;
    if (line == nullptr) return;
    ScoreCounting(line->player1score, line->player2score, h);
    if (object().parent()->childCount() == part::kGroupSizeShowingTotals) {
        if (engine::SceneObject* label = h->child(part::kGroupPlayer1Total)) label->setActive(true);
        if (engine::SceneObject* label = h->child(part::kGroupPlayer2Total)) label->setActive(true);
    }
    ShowGroupTotals(*h, *line);
}

void SheepController::SetLineParent(ObjectRef player, ObjectRef ParentObj) {
    engine::SceneObject* from = player.get();
    engine::SceneObject* to = ParentObj.get();
    if (from == nullptr || to == nullptr) return;
    // Collected first: moving a child shifts the indices of the rest.
    std::vector<engine::SceneObject*> collided;
    // The first child stays: a lane's spawn point, or a container's first sheep.
    for (std::size_t i = part::kLaneFirstSheep; i < from->childCount(); ++i) {
        engine::SceneObject* child = from->child(i);
        const auto* sheep = child->getComponent<SheepController>();
        if (sheep != nullptr && sheep->isCollided) collided.push_back(child);
    }
    for (engine::SceneObject* child : collided) child->setParent(to);
}

void SheepController::UpdateLineParentScore(ObjectRef parentobj) {
    engine::SceneObject* group = parentobj.get();
    auto* line = group != nullptr ? group->getComponent<LineParentController>() : nullptr;
    if (line == nullptr) return;
    line->player1score = 0;
    line->player2score = 0;
    auto sum = [](const engine::SceneObject* container, int& total) {
        if (container == nullptr) return;
        for (const engine::SceneObject* child : container->children()) {
            if (const auto* sheep = child->getComponent<SheepController>()) total += sheep->fightPoint;
        }
    };
    sum(group->child(part::kGroupPlayer1Sheep), line->player1score);
    sum(group->child(part::kGroupPlayer2Sheep), line->player2score);
}

// The totals passed in are ignored: the group's own ones decide.
void SheepController::ScoreCounting(int, int, ObjectRef prentobj) {
    engine::SceneObject* group = prentobj.get();
    auto* line = group != nullptr ? group->getComponent<LineParentController>() : nullptr;
    if (line == nullptr) return;
    if (line->player1score > line->player2score) {
        line->direction = engine::Vec3(0.0f, 1.0f, 0.0f);
        line->IsMoving = true;
    } else if (line->player1score < line->player2score) {
        line->direction = engine::Vec3(0.0f, -1.0f, 0.0f);
        line->IsMoving = true;
    } else {
        line->IsMoving = false;
    }
}

void SheepController::onTriggerBegin(const engine::TriggerContact& trigger) {
    startRoutine(GoalRoutine(trigger.otherObject, trigger.otherCollider, trigger.collider));
}

engine::Routine SheepController::GoalRoutine(ObjectRef spawnPoint, engine::ComponentRef<engine::BoxCollider> spawnArea,
                                             engine::ComponentRef<engine::BoxCollider> ownBox) {
    if (!spawnArea || !ownBox || !world().physics().touching(*ownBox.get(), *spawnArea.get())) co_return;
    auto* spawn = spawnPoint ? spawnPoint->getComponent<SpawnobjectController>() : nullptr;
    if (spawn == nullptr) co_return;
    spawn->IsTouching = true;
    if (spawn->parent != object().parent()) spawn->IsColidedParentNotSame = true;
    if (spawn->parentName == PlayerName) co_return;
    // A spawn point's side is scene data that nothing changes, so it is read
    // before the wait.
    const std::string scoredSide = spawn->parentName;
    co_await engine::wait(kGoalWait);
    MatchState* game = world().service<MatchState>();
    if (game == nullptr) co_return;
    const MatchState::Side* side = MatchState::sideNamed(scoredSide);
    if (side == nullptr) co_return;
    playEffect(*game, goalSoundFor(game->selectstage, *side, OnlineLink::of(world()).localSide()));
    UpdateScore(game->*side->scoreBar, game->*side->counter, game->*side->dropLabel);
}

void SheepController::onTriggerContinue(const engine::TriggerContact& trigger) {
    engine::SceneObject* point = trigger.otherObject.get();
    auto* spawn = point != nullptr ? point->getComponent<SpawnobjectController>() : nullptr;
    if (spawn == nullptr || !trigger.collider || !trigger.otherCollider) return;
    if (!world().physics().touching(*trigger.collider.get(), *trigger.otherCollider.get())) return;
    spawn->IsTouching = true;
    if (spawn->parent != object().parent()) spawn->IsColidedParentNotSame = true;
}

void SheepController::onTriggerEnd(const engine::TriggerContact& trigger) {
    engine::SceneObject* point = trigger.otherObject.get();
    if (point == nullptr || !point->compareTag("Spawn")) return;
    auto* spawn = point->getComponent<SpawnobjectController>();
    if (spawn == nullptr) return;
    spawn->IsTouching = false;
    spawn->IsColidedParentNotSame = false;
    if (spawn->parentName != PlayerName) world().destroy(object());
}

void SheepController::setDrawnOffset(float offset) {
    const float scale = object().localScale().y;
    if (offset == drawnOffset_ || scale == 0.0f) return;
    const float shift = (offset - drawnOffset_) / scale;
    for (engine::SceneObject* part : object().children()) {
        part->setLocalPosition(part->localPosition() + engine::Vec3(0.0f, shift, 0.0f));
    }
    drawnOffset_ = offset;
}

void SheepController::SetDownHead(ObjectRef sheep, int kind, const std::vector<engine::Sprite>& downHeads) {
    if (kind == 0 || !sheep) return;
    if (kind < 0 || static_cast<std::size_t>(kind) >= downHeads.size()) return;
    if (auto* head = sheep->find(part::kSheepHead)) {
        if (auto* image = head->getComponent<engine::Image>())
            image->sprite = downHeads[static_cast<std::size_t>(kind)];
    }
}

float SheepController::ScoreBarStep(int counter, int points) {
    if (counter < points) return 0.1f;
    switch (points) {
        case 1:
            return 0.01f;
        case 2:
            return 0.02f;
        case 3:
            return 0.03f;
        case 4:
            return 0.037f;
        default:
            return 0.0f;
    }
}

void SheepController::UpdateScore(ObjectRef Playerscorevalue, ObjectRef PlayerScoreValueText,
                                  ObjectRef PlayerAnimScoreText) {
    engine::SceneObject* counterObject = PlayerScoreValueText.get();
    auto* counter = counterObject != nullptr ? counterObject->getComponent<engine::Text>() : nullptr;
    engine::SceneObject* barObject = Playerscorevalue.get();
    auto* bar = barObject != nullptr ? barObject->getComponent<engine::Image>() : nullptr;
    int c = 0;
    if (counter == nullptr || bar == nullptr || !parseCounter(counter->text, c)) return;
    const int n = scorePoint;
    const float f = bar->fillAmount;
    const float barStep = ScoreBarStep(c, n);
    c = c < n ? 0 : c - n;
    counter->text = std::to_string(c);
    GameEvent goal = GameEvent::of(GameEvent::Kind::goal, *this);
    goal.scoreBar = Playerscorevalue;
    goal.barFrom = f;
    goal.barTo = f - barStep;
    goal.dropLabel = PlayerAnimScoreText;
    goal.points = n;
    world().services().get<GameEvents>().post(goal);
}

void SheepController::CloudAnimation(ObjectRef lineparent) {
    engine::SceneObject* group = lineparent.get();
    engine::SceneObject* cloud = group != nullptr ? group->find(part::kGroupCloud) : nullptr;
    if (cloud == nullptr) return;
    cloud->setActive(true);
    const ObjectRef cloudRef = *cloud;
    auto* image = cloud->getComponent<engine::Image>();
    if (image != nullptr) image->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    world().tweens().scaleAxis(cloudRef, engine::Axis::X, 2.0f, 1.0);
    if (image == nullptr && cloud->getComponent<engine::Text>() == nullptr) return;
    world().tweens().alpha(cloudRef, 0.0f, 0.5).onComplete([cloudRef] {
        if (engine::SceneObject* c = cloudRef.get()) c->setActive(false);
    });
}

void SheepController::SheepAnimation(ObjectRef playerobj) {
    bob(playerobj, engine::Axis::Y, true);
}

void SheepController::sheepAnim1(ObjectRef playerobj) {
    bob(playerobj, engine::Axis::Y, false);
}

void SheepController::SheepAnimationx(ObjectRef playerobj) {
    bob(playerobj, engine::Axis::X, true);
}

void SheepController::sheepAnimx1(ObjectRef playerobj) {
    bob(playerobj, engine::Axis::X, false);
}

// The partner step is called through a weak reference: the part may outlive
// the sheep it was started on.
void SheepController::bob(ObjectRef part, engine::Axis axis, bool down) {
    if (!part) return;
    const engine::ComponentRef<SheepController> self = this;
    world().tweens().scaleAxis(part, axis, down ? kBobLow : kBobHigh, kBobSeconds).onComplete([self, part, axis, down] {
        if (SheepController* s = self.get()) s->bob(part, axis, !down);
    });
}
