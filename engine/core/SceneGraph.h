// The scene graph: every scene object of a world, its components' hooks,
// copies of templates and the end-of-frame destruction. It knows nothing of
// the modules or the frame loop above it: the world (engine/world) derives
// from it, owns the modules and calls the hook phases in its frame order.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"

namespace engine {

class Behaviour;
class Component;
class Log;
class RoutineHost;
class SceneObject;
class TypeRegistry;
// The composition above core. Named here only so that a component can hand
// game code the world it lives in; core never sees its members.
class World;

class SceneGraph {
public:
    // The log and the registry must outlive the graph; `world` is the world
    // this graph is the base of, or null for a graph of its own.
    SceneGraph(Log& log, const TypeRegistry& registry, World* world = nullptr);
    ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    // ----- Objects ---------------------------------------------------------
    // A new, active object: a root when parent is null, else the parent's
    // last child at local position 0.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // The root of a new stored object tree (a template). Children created
    // under it belong to the template too. Templates are never shown, never
    // hooked, never hit and never collide.
    SceneObject& createTemplate(std::string name);
    // A copy of a template (or of any object tree) as a new root object at a
    // world position with no rotation; the copy keeps the original's local
    // scale. Registered fields are copied, with references into the copied
    // tree pointed at the copy's own objects. The copy's creation hooks run
    // before this returns.
    SceneObject& instantiate(const SceneObject& original, const Vec3& worldPosition);
    // Destroys the object and its subtree at the end of the frame. Until then
    // it stays in its parent's child list and is found by name and index.
    // Destroying twice, or through a reference that is none, does nothing.
    void destroy(const ObjectRef& object);
    // Takes the object out of its parent's child list (or out of roots() or
    // templates()) at once, so it is no longer found by name or index, then
    // destroys it at the end of the frame.
    void destroyDetached(const ObjectRef& object);

    std::vector<SceneObject*> roots() const;
    std::vector<SceneObject*> templates() const;
    // A root by name, followed by an optional path below it ("Canvas/Panel").
    SceneObject* find(std::string_view path) const;
    std::size_t objectCount() const { return objectCount_; }

    Log& log() const { return *log_; }
    const TypeRegistry& registry() const { return *registry_; }
    // The world this graph is the base of; a graph of its own has none.
    World& world() const {
        KELVORA_CHECK(world_ != nullptr, "this scene graph belongs to no world");
        return *world_;
    }

    // ----- For engine modules ------------------------------------------------
    // Behaviours in creation order (internal pointers, valid this frame).
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    // Runs fn, catching and logging anything it throws: the boundary around
    // every hook, handler, routine step and tween callback.
    template <class Fn>
    void guard(std::string_view where, const Component* component, Fn&& fn) {
        try {
            fn();
        } catch (...) {
            reportHookError(where, component, std::current_exception());
        }
    }
    void reportHookError(std::string_view where, const Component* component, const std::exception_ptr& error);
    // Where behaviours' routines run; checked, a graph of its own has none.
    RoutineHost& routineHost() const {
        KELVORA_CHECK(routineHost_ != nullptr, "routines run only in a world");
        return *routineHost_;
    }
    // The module of type M that the world lent this graph (a collider finds
    // its physics world so); checked.
    template <class M>
    M& module() const {
        const auto it = modules_.find(std::type_index(typeid(M)));
        KELVORA_CHECK(it != modules_.end(), std::string("no module of type ") + typeid(M).name() + " was lent");
        return *static_cast<M*>(it->second);
    }

protected:
    // For the world that composes the graph. What is lent must outlive every
    // call through it: lend nothing, or null, before tearing it down.
    void setRoutineHost(RoutineHost* host) { routineHost_ = host; }
    template <class M>
    void lendModule(M& module) {
        modules_[std::type_index(typeid(M))] = &module;
    }

    // The hook phases of a frame, in the order the world calls them:
    //   onStart of behaviours created since the last frame whose object is
    //   shown (others wait until they are);
    void runStartHooks();
    //   onUpdate of every started behaviour whose object is shown, in
    //   creation order; behaviours created during the phase wait for the
    //   next frame;
    void runUpdateHooks();
    //   end of frame: destroyed objects run their disabled hooks, leave their
    //   parents and are freed (their routines stopped first); references to
    //   them read as none.
    void flushDestroyed();
    // Frees every object without running game hooks (a world tearing down).
    void clearObjects();

private:
    friend class SceneObject;
    class Cloner;

    void onComponentAdded(SceneObject& object, Component& component);
    void runCreateHooks();
    void freeObject(std::unique_ptr<SceneObject> object, std::unordered_set<const Behaviour*>& gone);
    std::unique_ptr<SceneObject> takeFromParent(SceneObject& object);
    std::uint64_t nextId() { return nextId_++; }

    Log* log_;
    const TypeRegistry* registry_;
    World* world_;
    RoutineHost* routineHost_ = nullptr;
    std::unordered_map<std::type_index, void*> modules_;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::uint64_t nextId_ = 1;
    std::size_t objectCount_ = 0;

    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> pendingStart_;
    // Creation hooks wait while a scene or a copy is being put together, so
    // they see every object and field of it.
    int batchDepth_ = 0;
    struct PendingCreate {
        ObjectRef object;
        Behaviour* behaviour;  // valid while object is
    };
    std::vector<PendingCreate> pendingCreate_;
    std::vector<ObjectRef> destroyQueue_;
    // Objects taken out of their parents by destroyDetached, until freed.
    std::vector<std::unique_ptr<SceneObject>> detached_;

public:
    // Scene loaders and cloners put many objects together before any of
    // them is hooked: creation hooks run when the outermost batch ends.
    class CreationBatch {
    public:
        explicit CreationBatch(SceneGraph& graph) : graph_(graph) { ++graph_.batchDepth_; }
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        SceneGraph& graph_;
    };
};

}  // namespace engine
