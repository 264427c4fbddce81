// The game's whole scene, as a scene file's JSON (docs/SCENE_FORMAT.md).
// assets/scene.json is this function's output, written by kelvora_scenegen.
#pragma once

#include <nlohmann/json.hpp>

nlohmann::ordered_json buildGameScene();
