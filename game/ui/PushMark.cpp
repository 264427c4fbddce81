#include "game/ui/PushMark.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/lanes/LineParentController.h"
#include "game/match/MatchState.h"

namespace part = scene_parts;

namespace {

// The chevrons' tips lead the group's front by this much, and bob this far
// further ahead and back once a period.
constexpr float kLeadGap = 30.0f;
constexpr float kBobReach = 14.0f;
constexpr double kBobSeconds = 0.6;
const engine::Vec3 kPointingUp{0.0f, 0.0f, 0.0f};
const engine::Vec3 kPointingDown{0.0f, 0.0f, 180.0f};
// The total's plate stands this far to the side of the chevrons' centre.
constexpr float kTotalBeside = 62.0f;

}  // namespace

void PushMark::registerType(engine::TypeRegistry& registry) {
    registry.add<PushMark>("PushMark")
        .field("marks", &PushMark::marks)
        .field("strengthSteps", &PushMark::strengthSteps)
        .field("sideColors", &PushMark::sideColors);
}

void PushMark::onUpdate() {
    engine::SceneObject* mark = object().find(part::kGroupPush);
    if (mark == nullptr) return;
    const Push push = current();
    if (push.side != 0) show(*mark, push);
    mark->setActive(push.side != 0);
    engine::SceneObject* total = object().find(part::kGroupPushTotal);
    if (total == nullptr) return;
    if (push.side != 0) showTotal(*total, *mark, push);
    total->setActive(push.side != 0);
}

PushMark::Push PushMark::current() const {
    const auto* group = object().getComponent<LineParentController>();
    const MatchState* match = world().service<MatchState>();
    const bool over = match != nullptr && match->IsGameover;
    if (group == nullptr || !group->IsMoving || over || group->player1score == group->player2score) return {};
    const bool side1 = group->player1score > group->player2score;
    return {side1 ? 1 : 2, strengthOf(std::abs(group->player1score - group->player2score)),
            side1 ? group->player1score : group->player2score};
}

int PushMark::strengthOf(int lead) const {
    int strength = 1;
    for (int step : strengthSteps) strength += lead >= step ? 1 : 0;
    return strength;
}

void PushMark::show(engine::SceneObject& mark, const Push& push) {
    // Side 1 pushes up the screen, side 2 down.
    const float ahead = push.side == 1 ? 1.0f : -1.0f;
    bobPhase_ = std::fmod(bobPhase_ + world().deltaTime() / kBobSeconds, 1.0);
    const float bob = kBobReach * 0.5f * static_cast<float>(1.0 - std::cos(2.0 * std::numbers::pi * bobPhase_));
    mark.setLocalPosition(engine::Vec3(0.0f, ahead * (frontOf(push.side, ahead) + kLeadGap + bob), 0.0f));
    mark.setLocalEulerAngles(push.side == 1 ? kPointingUp : kPointingDown);
    auto* image = mark.getComponent<engine::Image>();
    if (image == nullptr) return;
    const auto pick = static_cast<std::size_t>(push.strength - 1);
    if (pick < marks.size()) image->sprite = marks[pick];
    const auto side = static_cast<std::size_t>(push.side - 1);
    if (side < sideColors.size()) image->color = sideColors[side];
}

// Beside the chevrons, bobbing with them, in the pushing side's colour; it
// reads upright to side 2's player when a person plays that side.
void PushMark::showTotal(engine::SceneObject& total, const engine::SceneObject& mark, const Push& push) {
    const MatchState* match = world().service<MatchState>();
    const bool turned = push.side == 2 && match != nullptr && match->personPlays(MatchState::kPlayer2Side);
    const engine::Vec3 at = mark.localPosition();
    total.setLocalPosition(engine::Vec3(at.x + kTotalBeside, at.y, 0.0f));
    total.setLocalEulerAngles(turned ? kPointingDown : kPointingUp);
    const auto side = static_cast<std::size_t>(push.side - 1);
    if (auto* plate = total.getComponent<engine::Image>(); plate != nullptr && side < sideColors.size()) {
        plate->color = sideColors[side];
    }
    engine::SceneObject* label = total.child(part::kTotalLabel);
    if (auto* text = label != nullptr ? label->getComponent<engine::Text>() : nullptr) {
        text->text = std::to_string(push.total);
    }
}

// How far ahead of the group's origin, along `ahead`, its foremost sheep
// reaches: the pushed side's sheep lead, so they are measured, or the pushing
// side's when none is left. Sheep sit in the side containers, which stay at
// the group's origin.
float PushMark::frontOf(int side, float ahead) const {
    const std::size_t pushed = side == 1 ? part::kGroupPlayer2Sheep : part::kGroupPlayer1Sheep;
    const std::size_t pushing = side == 1 ? part::kGroupPlayer1Sheep : part::kGroupPlayer2Sheep;
    for (std::size_t container : {pushed, pushing}) {
        const engine::SceneObject* sheep = object().child(container);
        if (sheep == nullptr || sheep->childCount() == 0) continue;
        float front = -1e9f;
        for (const engine::SceneObject* one : sheep->children()) {
            const auto* rect = one->getComponent<engine::RectTransform>();
            const float half = rect != nullptr ? rect->size.y * std::abs(one->localScale().y) * 0.5f : 0.0f;
            const float reach = ahead * (sheep->localPosition().y + one->localPosition().y) + half;
            front = reach > front ? reach : front;
        }
        return front;
    }
    return 0.0f;
}
