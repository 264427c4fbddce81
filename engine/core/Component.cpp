#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"

namespace engine {

World& Component::world() const { return object_->world(); }

}  // namespace engine
