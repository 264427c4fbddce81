// One sheep: walking, contacts, groups and pushing, goals, the dust cloud and
// the walking bob.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"

class LineParentController;
struct MatchState;

namespace engine {
enum class Axis : std::uint8_t;
class Body;
class BoxCollider;
class TypeRegistry;
}  // namespace engine

class SheepController : public engine::Behaviour {
public:
    using ObjectRef = engine::ObjectRef;

    float speed = 0.0f;
    int fightPoint = 0;
    int scorePoint = 0;
    engine::Vec3 direction{0.0f};
    std::string PlayerName;
    ObjectRef oldParentNameRef;
    ObjectRef destroyObject;
    int sheepIndex = 0;
    bool isCollided = false;
    bool isJointAndColide = false;
    bool isMove = false;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onContactBegin(const engine::Contact& contact) override;
    void onTriggerBegin(const engine::TriggerContact& trigger) override;
    void onTriggerContinue(const engine::TriggerContact& trigger) override;
    void onTriggerEnd(const engine::TriggerContact& trigger) override;

    void UpdateScore(ObjectRef Playerscorevalue, ObjectRef PlayerScoreValueText, ObjectRef PlayerAnimScoreText);
    // How much of the score bar one goal takes, given the counter before the
    // goal: a counter below the points takes 0.1 off it whatever they are.
    static float ScoreBarStep(int counter, int points);

    // Shows the lowered head of the kind (kind 0 keeps its own head).
    static void SetDownHead(ObjectRef sheep, int kind, const std::vector<engine::Sprite>& downHeads);

    // The bob: each starts one tween whose completion starts its partner.
    void SheepAnimation(ObjectRef playerobj);
    void sheepAnim1(ObjectRef playerobj);
    void SheepAnimationx(ObjectRef playerobj);
    void sheepAnimx1(ObjectRef playerobj);

    const engine::ComponentRef<engine::Body>& body() const { return rigidbody2d; }

    // Draws the sheep `offset` layout units up the screen from where it is:
    // its drawn parts (every child) move, the sheep and its body do not.
    void setDrawnOffset(float offset);
    float drawnOffset() const { return drawnOffset_; }

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::ComponentRef<engine::Body> rigidbody2d;
    float drawnOffset_ = 0.0f;

    // One bob step of a part along one axis, down to the low scale or back
    // up; its completion starts the other step.
    void bob(ObjectRef part, engine::Axis axis, bool down);

    // The steps of a contact with another sheep.
    void MeetOpponent(const MatchState& game, SheepController& opponent);
    engine::SceneObject* MakeGroup(const MatchState& game, const engine::SceneObject& other);
    void PlaceGroup(const MatchState& game, engine::SceneObject& group, const engine::SceneObject& other);
    void RemoveEarlierGroups(engine::SceneObject& groups, const std::string& laneName);
    void ShowGroupTotals(engine::SceneObject& group, const LineParentController& line);
    void JoinOnContact(const MatchState& game, SheepController& other);
    // A same-side join of this sheep to the one it touched.
    void JoinSameSide(const MatchState& game, engine::SceneObject& other);
    void SetLineParent(ObjectRef player, ObjectRef ParentObj);
    void UpdateLineParentScore(ObjectRef parentobj);
    void ScoreCounting(int player1score, int player2score, ObjectRef prentobj);
    void CloudAnimation(ObjectRef lineparent);
    // The goal wait, on this sheep: ends with it.
    engine::Routine GoalRoutine(ObjectRef spawnPoint, engine::ComponentRef<engine::BoxCollider> spawnArea,
                                engine::ComponentRef<engine::BoxCollider> ownBox);
};
