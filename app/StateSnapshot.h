// The headless runner's picture of the game: one JSON object with the match,
// the field, the screens, the sound, the stored settings and the ads.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

nlohmann::json snapshotState(engine::World& world);
