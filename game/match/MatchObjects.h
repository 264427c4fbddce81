// Small steps over the field's scene objects that the match and its computer
// share: null-safe lookups of an object's parts, the kind a head shows, and
// how a sheep is made to walk. Every function takes objects that may be
// missing (null) and then does nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class Component;
class Image;
class SceneObject;
class Text;
}  // namespace engine

class LaneState;
class SheepController;
class SpawnobjectController;

namespace match_objects {

engine::SceneObject* childOf(engine::SceneObject* object, std::size_t index);
engine::SceneObject* slotAt(const std::vector<engine::ObjectRef>& slots, std::size_t index);
engine::Image* imageOf(engine::SceneObject* object);
engine::Text* textOf(engine::SceneObject* object);
void setShown(engine::SceneObject* object, bool shown);
void setText(engine::SceneObject* object, const std::string& text);
LaneState* lineOf(engine::SceneObject* lane);
SpawnobjectController* spawnPointOf(engine::SceneObject* lane);

// The kind a head shows: the index of its picture in `pictures` (the lowest
// when two entries hold the same picture), or -1.
int kindOf(const std::vector<engine::Sprite>& pictures, engine::SceneObject* head);
// Gives the head the picture of a kind drawn from the world's random source
// and tells the screens (a GameEvent from `sender`) which kind it shows, with
// the size the head has now.
void showRandomKind(engine::Component& sender, engine::SceneObject& head, const std::vector<engine::Sprite>& pictures);

// A launched sheep: its head, legs and body opaque white, and its bob started.
void whiten(engine::SceneObject& sheep);
void startBob(SheepController& sheep, engine::SceneObject* part);

// Hidden first, so that the physics steps still due in this frame no longer
// see it (a removed sheep on a spawn point would mark it occupied again after
// the reset cleared it), then taken out of its parent at once, so that a
// rebuild in the same frame finds only what it makes.
void removeNow(engine::SceneObject* object);
void removeChildren(engine::SceneObject* parent, std::size_t from = 0);

}  // namespace match_objects
