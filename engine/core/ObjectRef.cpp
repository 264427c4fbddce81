#include "engine/core/ObjectRef.h"

#include "engine/core/Check.h"
#include "engine/core/SceneObject.h"

namespace engine {

ObjectRef::ObjectRef(const SceneObject* object) {
    if (object != nullptr) handle_ = object->handle();
}

ObjectRef::ObjectRef(const SceneObject& object) : handle_(object.handle()) {}

SceneObject* ObjectRef::get() const {
    const auto cell = handle_.lock();
    return cell ? cell->object : nullptr;
}

SceneObject* ObjectRef::operator->() const {
    SceneObject* object = get();
    KELVORA_CHECK(object != nullptr, "dereferenced an ObjectRef whose object is gone; test it first");
    return object;
}

SceneObject& ObjectRef::operator*() const { return *operator->(); }

}  // namespace engine
