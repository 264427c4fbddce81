#include "engine/core/Component.h"

#include <typeindex>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

World& Component::world() const {
    return object_->world();
}

const TypeInfo* Component::typeInfo() const {
    if (typeInfo_ == nullptr) typeInfo_ = world().registry().find(std::type_index(typeid(*this)));
    return typeInfo_;
}

}  // namespace engine
