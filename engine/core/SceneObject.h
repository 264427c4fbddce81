// Scene objects: named, tagged nodes of the scene graph with a transform,
// ordered children and components.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/TypeSlot.h"

namespace engine {

class Component;
class SceneGraph;
class World;

// Ownership: the scene graph owns root objects, every object owns its children
// and its components. Game code never deletes an object; it asks the graph to
// destroy it, which takes effect at the end of the frame (SceneGraph::destroy).
// Pointers returned here are valid for the current frame only: keep an
// ObjectRef across frames.
class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    SceneGraph& scene() const { return *scene_; }
    // The world whose scene graph holds the object (see SceneGraph::world).
    World& world() const;
    // Creation order within the world, never reused. Fixes every ordering
    // that must replay the same way (physics events, frame hooks).
    std::uint64_t id() const { return id_; }
    ObjectRef ref() const { return ObjectRef(this); }
    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Own flag, and "shown": active together with every parent. Templates are
    // never shown. Hiding a shown object runs the disabled hooks of the
    // behaviours that were shown.
    bool activeSelf() const { return active_; }
    void setActive(bool active);
    bool shown() const;
    bool isTemplate() const { return template_; }
    // True from SceneGraph::destroy of this object or of one of its parents until
    // the object is gone at the end of the frame.
    bool destroyPending() const;

    // Hierarchy. Sibling order is drawing order: later children draw on top.
    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const;  // nullptr when out of range
    std::vector<SceneObject*> children() const;
    // A descendant by a path of names separated by '/', such as
    // "SheepPrefabClone3/LoadImage1". The first child with a matching name
    // wins at each level. nullptr when there is none.
    SceneObject* find(std::string_view path) const;
    // Moves this object under newParent (nullptr: a root object). With
    // keepWorldPosition the world position stays where it was; local rotation
    // and local scale are kept as they are either way. The object becomes the
    // new parent's last child.
    void setParent(SceneObject* newParent, bool keepWorldPosition = true);
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);  // clamped to the last place
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isDescendantOf(const SceneObject& ancestor) const;

    // Transform. Local values are relative to the parent; world values
    // compose through every parent (position, rotation and scale).
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& position) { localPosition_ = position; }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& rotation) { localRotation_ = glm::normalize(rotation); }
    Vec3 localEulerAngles() const { return eulerDegreesFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = quatFromEulerDegrees(degrees); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& scale) { localScale_ = scale; }

    Vec3 position() const;
    void setPosition(const Vec3& worldPosition);
    Quat rotation() const;
    void setRotation(const Quat& worldRotation);
    Vec3 eulerAngles() const { return eulerDegreesFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEulerDegrees(degrees)); }
    // World scale, exact for unrotated parents.
    Vec3 lossyScale() const;
    Mat4 localMatrix() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    // Moves along the object's own axes: world position += world rotation ×
    // offset, without scale.
    void translateSelf(const Vec3& offset);

    // Components, in the order they were added.
    std::span<const std::unique_ptr<Component>> components() const { return components_; }
    // The first component that is a T. Each object remembers the answer for
    // every type it was asked about (a type's slot, see TypeSlot.h), so
    // only the first lookup of a type walks the components; adding a
    // component forgets every answer.
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Adds a component. Behaviours added to a live object get their creation
    // hook at once; the world must know T's type when the object is copied.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    // Takes ownership of a component made elsewhere (the scene loader).
    Component& addComponent(std::unique_ptr<Component> component);

private:
    friend class SceneGraph;
    SceneObject(SceneGraph& scene, std::uint64_t id, std::string name);

    void runDisabledHooks();
    // The remembered answer in a slot: `unknown` when there is none yet.
    void* rememberedComponent(std::size_t slot) const {
        return slot < lookup_.size() ? lookup_[slot] : unknownComponent();
    }
    void rememberComponent(std::size_t slot, void* component) const;
    static void* unknownComponent();

    SceneGraph* scene_;
    std::uint64_t id_;
    std::shared_ptr<ObjectHandle> handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool template_ = false;
    bool destroyPending_ = false;
    // Taken out of the scene by SceneGraph::destroyDetached: never shown again.
    bool detached_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // By type slot: the T* getComponent<T> found (nullptr: none), or
    // unknownComponent() for a type not asked about since the last add.
    mutable std::vector<void*> lookup_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T>
T* SceneObject::getComponent() const {
    const std::size_t slot = typeSlot<Component, T>();
    if (void* known = rememberedComponent(slot); known != unknownComponent()) return static_cast<T*>(known);
    T* found = nullptr;
    for (const auto& component : components_) {
        found = dynamic_cast<T*>(component.get());
        if (found != nullptr) break;
    }
    rememberComponent(slot, found);
    return found;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    }
    return found;
}

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace engine
