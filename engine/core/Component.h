// The base of everything attached to a scene object.
#pragma once

#include "engine/core/Check.h"
#include "engine/core/ObjectRef.h"

namespace engine {

class Behaviour;
class SceneObject;
class SceneGraph;
class TypeInfo;
class World;

// A component lives exactly as long as the object it is attached to and is
// never moved to another object.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& object() const { return *object_; }
    SceneGraph& scene() const;
    // The world whose scene graph holds the object (see SceneGraph::world).
    World& world() const;
    // The registered type, or nullptr for a type the world's registry lacks.
    const TypeInfo* typeInfo() const;
    // This component as a behaviour, or nullptr: what the frame loop and
    // physics events ask of every component, without a dynamic_cast.
    virtual Behaviour* asBehaviour() { return nullptr; }
    const Behaviour* asBehaviour() const { return const_cast<Component*>(this)->asBehaviour(); }

protected:
    // Called once the component sits on a live (non-template) object, before
    // any creation hook: engine modules use it to track their components.
    virtual void onAttached() {}

private:
    friend class SceneGraph;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    // Looked up on first use, so a type registered after the component was
    // added is still found.
    mutable const TypeInfo* typeInfo_ = nullptr;
};

template <class T>
ComponentRef<T>::ComponentRef(T* component)
    : object_(component != nullptr ? ObjectRef(&component->object()) : ObjectRef()), component_(component) {}

template <class T>
T* ComponentRef<T>::operator->() const {
    T* component = get();
    KELVORA_CHECK(component != nullptr, "dereferenced a ComponentRef whose object is gone; test it first");
    return component;
}

}  // namespace engine
