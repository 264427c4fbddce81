// Weak references to scene objects and to their components.
#pragma once

#include <memory>

namespace engine {

class SceneObject;

// The liveness cell every scene object owns. References watch it weakly;
// it disappears with the object at the end of the frame it was destroyed in.
struct ObjectHandle {
    SceneObject* object = nullptr;
};

// A weak reference to a scene object. It reads as none once the object is
// gone (from the end of the frame in which it was destroyed), and also when
// the whole world it lived in has been torn down. Holding one never keeps an
// object alive. Copyable and cheap; compare with == for identity.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const SceneObject* object);  // NOLINT: implicit by design
    ObjectRef(const SceneObject& object);  // NOLINT: implicit by design

    // The object, or nullptr when none. Do not keep the pointer past the frame.
    SceneObject* get() const;
    SceneObject* operator->() const;  // asserts that the object is there
    SceneObject& operator*() const;
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        handle_.reset();
        cell_ = nullptr;
    }

    // Identity: two references are equal when they name the same live object,
    // or when both are none.
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }
    friend bool operator==(const ObjectRef& a, const SceneObject* b) { return a.get() == b; }

private:
    std::weak_ptr<ObjectHandle> handle_;
    // The cell handle_ watches, read only while handle_ has not expired. All
    // scene work runs on one thread, so testing expiry and then reading the
    // cell is safe, and cheaper than locking on every get().
    const ObjectHandle* cell_ = nullptr;
};

// A weak reference to a component of type T (which must derive from
// Component). It reads as none when the object is gone.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(std::nullptr_t) {}
    ComponentRef(T* component);                               // NOLINT: implicit by design
    ComponentRef(T& component) : ComponentRef(&component) {}  // NOLINT

    T* get() const { return object_.get() != nullptr ? component_ : nullptr; }
    T* operator->() const;
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef object() const { return object_; }
    void reset() {
        object_.reset();
        component_ = nullptr;
    }
    friend bool operator==(const ComponentRef& a, const ComponentRef& b) { return a.get() == b.get(); }

private:
    ObjectRef object_;
    // Valid while object_ is: components live exactly as long as their object.
    T* component_ = nullptr;
};

}  // namespace engine
