/*
 * Ties a body to the box colliders on its object, whichever was attached first, and reads a body
 * type from its exact name in JSON.
 */
#include "engine/physics/Body.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

void Body::onAttached() {
    // Colliders attached before this body could not find it.
    for (const auto& component : object().components()) {
        auto* collider = dynamic_cast<BoxCollider*>(component.get());
        // Filling only empty links leaves colliders with the first body when a second one is
        // attached.
        if (collider != nullptr && collider->body_ == nullptr) collider->body_ = this;
    }
}

void FieldTraits<BodyType>::read(const nlohmann::json& j, BodyType& out, FieldReader& r, const std::string& path) {
    if (j.is_string()) {
        const auto& name = j.get_ref<const std::string&>();
        if (name == "Static") {
            out = BodyType::Static;
            return;
        }
        if (name == "Kinematic") {
            out = BodyType::Kinematic;
            return;
        }
        if (name == "Dynamic") {
            out = BodyType::Dynamic;
            return;
        }
    }
    // Reached by a non-string as well as by an unknown name such as "dynamic"; `out` is left
    // unwritten.
    r.fail(path, kind());
}

}  // namespace engine
