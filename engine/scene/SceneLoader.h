// Scene files: objects with their children, components and field values, and
// templates to copy from, written as JSON (docs/SCENE_FORMAT.md). Component
// fields are read through the type registry of the world they load into.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/scene/SceneError.h"

namespace engine {

class SceneGraph;

// The asset names that a scene's fields use, each once, sorted.
struct SceneAssets {
    std::set<std::string> pictures;  // Sprite fields
    std::set<std::string> sounds;    // AudioClip fields
};

// What a load made, in file order. The world owns the objects.
struct LoadedScene {
    std::vector<ObjectRef> roots;      // the entries of "objects"
    std::vector<ObjectRef> templates;  // the entries of "templates"
    SceneAssets assets;
};

// Loads every object and template of a scene file into the world. The
// creation hooks of its behaviours run before this returns, in file order,
// once every object and field (references included) is in place.
// Throws SceneError for the first problem found; the world is then left as it
// was: what the load made is no longer found and is freed at the end of the
// frame, and none of its hooks runs.
LoadedScene loadScene(SceneGraph& graph, const std::filesystem::path& file);
// The text of a scene file (see readFile), or throws SceneError naming the
// file and why it cannot be read.
std::string readSceneFile(const std::filesystem::path& file);
// The same for scene text; sourceName stands for the file in error messages.
LoadedScene loadSceneText(SceneGraph& graph, std::string_view json, std::string sourceName);

}  // namespace engine
