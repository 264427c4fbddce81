/*
 * Resolves weak references by testing the handle's expiry before the raw cell pointer is read.
 */
#include "engine/core/ObjectRef.h"

#include "engine/core/Check.h"
#include "engine/core/SceneObject.h"

namespace engine {

ObjectRef::ObjectRef(const SceneObject* object) {
    // Null leaves the reference as none, like a default-constructed one.
    if (object != nullptr) {
        handle_ = object->handle();
        cell_ = object->handle().get();
    }
}

ObjectRef::ObjectRef(const SceneObject& object) : handle_(object.handle()), cell_(object.handle().get()) {}

SceneObject* ObjectRef::get() const {
    // An empty handle also counts as expired, so a null cell_ is not followed.
    return handle_.expired() ? nullptr : cell_->object;
}

SceneObject* ObjectRef::operator->() const {
    SceneObject* object = get();
    KELVORA_CHECK(object != nullptr, "dereferenced an ObjectRef whose object is gone; test it first");
    return object;
}

SceneObject& ObjectRef::operator*() const {
    return *operator->();
}

}  // namespace engine
