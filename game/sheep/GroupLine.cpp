#include "game/sheep/GroupLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/SceneParts.h"
#include "game/sheep/SheepController.h"

namespace {

namespace part = scene_parts;

struct Placed {
    SheepController* sheep;
    float along;  // the sheep's place ahead, in the container
    float half;   // half its length along the lane
};

float halfLength(const engine::SceneObject& sheep) {
    const auto* rect = sheep.getComponent<engine::RectTransform>();
    return rect != nullptr ? rect->size.y * std::abs(sheep.localScale().y) * 0.5f : 0.0f;
}

}  // namespace

void GroupLine::registerType(engine::TypeRegistry& registry) {
    registry.add<GroupLine>("GroupLine");
}

void GroupLine::onUpdate() {
    if (engine::SceneObject* side1 = object().child(part::kGroupPlayer1Sheep)) lineUp(*side1, 1.0f);
    if (engine::SceneObject* side2 = object().child(part::kGroupPlayer2Sheep)) lineUp(*side2, -1.0f);
}

// The foremost sheep stays where it is; each one behind is drawn no nearer
// to the one before it than their lengths allow. A sheep already far enough
// back is drawn where it is.
void GroupLine::lineUp(engine::SceneObject& container, float ahead) {
    std::vector<Placed> flock;
    for (engine::SceneObject* child : container.children()) {
        auto* sheep = child->getComponent<SheepController>();
        if (sheep == nullptr || child->destroyPending()) continue;
        flock.push_back({sheep, ahead * child->localPosition().y, halfLength(*child)});
    }
    std::stable_sort(flock.begin(), flock.end(), [](const Placed& a, const Placed& b) { return a.along > b.along; });
    float limit = 0.0f;
    for (std::size_t i = 0; i < flock.size(); ++i) {
        const Placed& one = flock[i];
        const float drawn = i == 0 ? one.along : std::min(one.along, limit - one.half);
        limit = drawn - one.half;
        one.sheep->setDrawnOffset(ahead * (drawn - one.along));
    }
}
