#include "game/ui/loadPlayer.h"

#include <array>
#include <cstddef>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/world/World.h"

namespace {

constexpr std::size_t kFigureCount = 3;
constexpr double kMoveSeconds = 2.0;

// Entry i of a list, or none when the list is short or the entry is gone.
engine::SceneObject* entry(const std::vector<engine::ObjectRef>& list, std::size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

}  // namespace

void loadPlayer::registerType(engine::TypeRegistry& registry) {
    registry.add<loadPlayer>("loadPlayer")
        .field("players", &loadPlayer::players)
        .field("playersOrigionalposition", &loadPlayer::playersOrigionalposition)
        .field("playersAnimposition", &loadPlayer::playersAnimposition);
}

void loadPlayer::onStart() {
    generate();
}

void loadPlayer::generate() {
    engine::World& w = world();
    std::array<engine::ObjectRef, kFigureCount> figures;

    for (std::size_t i = 0; i < kFigureCount; ++i) {
        const engine::SceneObject* figure = i < players.size() ? players[i].get() : nullptr;
        const engine::SceneObject* origin = entry(playersOrigionalposition, i);
        if (figure == nullptr || origin == nullptr) continue;
        figures[i] = w.instantiate(*figure, origin->position()).ref();
    }

    // The tweens read their start values when they first run, which is after
    // the attachments below: each figure moves in the first target's space,
    // from where the attachment left it, to a world position taken as local.
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        const engine::SceneObject* target = entry(playersAnimposition, i);
        if (!figures[i] || target == nullptr) continue;
        w.tweens().moveLocal(figures[i], target->position(), kMoveSeconds);
    }

    engine::SceneObject* holder = entry(playersAnimposition, 0);
    if (holder == nullptr) return;
    for (const engine::ObjectRef& figure : figures) {
        if (figure) figure->setParent(holder);
    }
}
