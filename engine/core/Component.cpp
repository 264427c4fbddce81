/*
 * Reaches scene and world through the owning object, so object_ must be set first.
 */
#include "engine/core/Component.h"

#include <typeindex>

#include "engine/core/SceneGraph.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

SceneGraph& Component::scene() const {
    return object_->scene();
}

World& Component::world() const {
    return object_->world();
}

const TypeInfo* Component::typeInfo() const {
    // A failed lookup leaves nullptr, so the next call asks again.
    if (typeInfo_ == nullptr) typeInfo_ = scene().registry().find(std::type_index(typeid(*this)));
    return typeInfo_;
}

}  // namespace engine
