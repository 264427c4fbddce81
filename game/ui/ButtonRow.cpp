/*
 * Spreads the active children evenly about the row's own origin, once at start; inactive ones take
 * no slot.
 */
#include "game/ui/ButtonRow.h"

#include <cstddef>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

void ButtonRow::registerType(engine::TypeRegistry& registry) {
    registry.add<ButtonRow>("ButtonRow").field("step", &ButtonRow::step);
}

void ButtonRow::onStart() {
    std::vector<engine::SceneObject*> shown;
    for (engine::SceneObject* child : object().children()) {
        if (child->activeSelf()) shown.push_back(child);
    }
    // The unsigned size() - 1 below would wrap on an empty list.
    if (shown.empty()) return;
    // With step 100, three children land at -100, 0 and 100, two at -50 and 50.
    const float first = -step * static_cast<float>(shown.size() - 1) / 2.0f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        engine::Vec3 position = shown[i]->localPosition();
        position.x = first + step * static_cast<float>(i);
        shown[i]->setLocalPosition(position);
    }
}
