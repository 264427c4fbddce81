/*
 * Owns the object trees through the unique pointers in roots_, templates_ and detached_, and keeps
 * raw behaviour pointers beside them for the hook phases. A behaviour added outside the templates
 * enters behaviours_, pendingStart_ and pendingCreate_; its creation hook runs once no batch is
 * open, its start and update hooks in later phases. Destroying marks and queues an object, and
 * flushDestroyed frees it and purges its behaviours from the lists, so the raw pointers hold
 * between flushes. Hooks may create, hide or destroy objects in the middle of a phase, so each
 * phase swaps out its list or fixes its count first.
 */
#include "engine/core/SceneGraph.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

SceneGraph::SceneGraph(Log& log, const TypeRegistry& registry, World* world)
    : log_(&log), registry_(&registry), world_(world) {}

SceneGraph::~SceneGraph() {
    clearObjects();
}

void SceneGraph::clearObjects() {
    // The lists of raw behaviour pointers go first, so that nothing points at a component while
    // the trees that own them are freed below.
    behaviours_.clear();
    pendingStart_.clear();
    pendingCreate_.clear();
    detached_.clear();
    roots_.clear();
    templates_.clear();
}

// ----- Objects -----------------------------------------------------------------

SceneObject& SceneGraph::createObject(std::string name, SceneObject* parent) {
    // The constructor is private to SceneObject and its friend, so std::make_unique could not call
    // it.
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, nextId(), std::move(name)));
    SceneObject& ref = *object;
    ++objectCount_;
    if (parent != nullptr) {
        object->parent_ = parent;
        // The template flag is stored on each object and handed down here, so shown() and
        // onComponentAdded can test it without walking up to the root.
        object->template_ = parent->template_;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return ref;
}

SceneObject& SceneGraph::createTemplate(std::string name) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, nextId(), std::move(name)));
    object->template_ = true;
    SceneObject& ref = *object;
    ++objectCount_;
    templates_.push_back(std::move(object));
    return ref;
}

// Copies a tree in two passes: copyTree makes every object and component and records the pairs,
// then copyFields fills the fields. With one pass, a field of a parent that refers to its child
// would be copied before the child's copy exists.
class SceneGraph::Cloner final : public CloneMap {
public:
    explicit Cloner(SceneGraph& graph) : graph_(graph) {}

    // A reference to an object inside the copied tree becomes its counterpart; one to an object
    // outside the tree, such as a shared target, stays as it is. Null stays null.
    SceneObject* map(SceneObject* original) const override {
        if (original == nullptr) return nullptr;
        const auto it = map_.find(original);
        return it != map_.end() ? it->second : original;
    }

    // Walks the whole tree before anything is made, so a refused copy leaves no half-built objects
    // behind. copyTree and copyFields rely on it when they use typeInfo() without a null test.
    void checkCopyable(const SceneObject& original) const {
        for (const auto& component : original.components()) {
            const Component& c = *component;
            KELVORA_CHECK(c.typeInfo() != nullptr, std::string("cannot copy '") + original.name() +
                                                       "': a component of type " + typeid(c).name() +
                                                       " is not registered with the world's type registry");
        }
        for (std::size_t i = 0; i < original.childCount(); ++i) checkCopyable(*original.child(i));
    }

    SceneObject& copyTree(const SceneObject& original, SceneObject* parent) {
        SceneObject& copy = graph_.createObject(original.name(), parent);
        copy.setTag(original.tag());
        // Written straight to the field: setActive would run disabled hooks on a copy that is
        // still being built.
        copy.active_ = original.active_;
        copy.localPosition_ = original.localPosition_;
        copy.localRotation_ = original.localRotation_;
        copy.localScale_ = original.localScale_;
        map_.emplace(&original, &copy);
        order_.emplace_back(&original, &copy);
        // Components are made in the original's order, which lets copyFields pair them by index.
        for (const auto& component : original.components()) copy.addComponent(component->typeInfo()->create());
        for (std::size_t i = 0; i < original.childCount(); ++i) copyTree(*original.child(i), &copy);
        return copy;
    }

    // Must run after copyTree has returned for the root, when map() knows every object of the
    // tree, and before the batch ends, so that onCreate sees the copied values.
    void copyFields() const {
        for (const auto& [original, copy] : order_) {
            const auto from = original->components();
            const auto to = copy->components();
            for (std::size_t i = 0; i < from.size(); ++i) {
                for (const auto& field : from[i]->typeInfo()->fields()) field.copy(*from[i], *to[i], *this);
            }
        }
    }

private:
    SceneGraph& graph_;
    std::unordered_map<const SceneObject*, SceneObject*> map_;
    std::vector<std::pair<const SceneObject*, SceneObject*>> order_;
};

SceneObject& SceneGraph::instantiate(const SceneObject& original, const Vec3& worldPosition) {
    Cloner cloner(*this);
    cloner.checkCopyable(original);
    SceneObject* copy = nullptr;
    {
        // Holds back creation hooks until the closing brace, after fields and placement are set.
        // If the caller has a batch open too, the hooks wait for that one to end.
        CreationBatch batch(*this);
        copy = &cloner.copyTree(original, nullptr);
        cloner.copyFields();
        // The copy is a root, so its local position is its world position. Only the root's
        // rotation is reset; descendants keep theirs.
        copy->localPosition_ = worldPosition;
        copy->localRotation_ = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return *copy;
}

void SceneGraph::destroy(const ObjectRef& ref) {
    SceneObject* object = ref.get();
    // The flag keeps an object from being queued twice. It is set on this object alone;
    // descendants learn of it through SceneObject::destroyPending, which walks up the parents.
    if (object == nullptr || object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyQueue_.push_back(ref);
}

void SceneGraph::destroyDetached(const ObjectRef& ref) {
    SceneObject* object = ref.get();
    if (object == nullptr) return;
    // It leaves the scene now: its disabled hooks run now, and until it is
    // freed it is no longer shown, so it takes no part in physics, taps or
    // frame hooks (a sheep taken away by a reset must not mark a spawn
    // point again in the physics steps left in this frame).
    if (object->shown()) object->runDisabledHooks();
    // Roots and templates leave the world's lists too, so that nothing finds
    // the object any more (a failed scene load takes back what it made).
    const Vec3 worldPosition = object->position();
    // The world position was read while the parent link still stood. An object at local (2, 0, 0)
    // under an unrotated, unscaled parent at (10, 0, 0) becomes parentless at (12, 0, 0), so it
    // does not jump. detached_ then owns it until flushDestroyed.
    if (auto owned = takeFromParent(*object)) {
        object->parent_ = nullptr;
        object->localPosition_ = worldPosition;
        object->detached_ = true;
        detached_.push_back(std::move(owned));
    }
    destroy(ref);
}

// Moves ownership to the caller and closes the gap, keeping the order of the remaining siblings.
// It returns null when the object is in none of the lists, and leaves parent_ untouched, so a
// caller that keeps the object must set it.
std::unique_ptr<SceneObject> SceneGraph::takeFromParent(SceneObject& object) {
    auto takeFrom = [&](std::vector<std::unique_ptr<SceneObject>>& list) -> std::unique_ptr<SceneObject> {
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &object; });
        if (it == list.end()) return nullptr;
        auto owned = std::move(*it);
        list.erase(it);
        return owned;
    };
    if (object.parent_ != nullptr) return takeFrom(object.parent_->children_);
    // An object in detached_ has no parent either, so this list is tried before the root lists.
    if (auto owned = takeFrom(detached_)) return owned;
    return takeFrom(object.template_ ? templates_ : roots_);
}

std::vector<SceneObject*> SceneGraph::roots() const {
    std::vector<SceneObject*> list;
    for (const auto& o : roots_) list.push_back(o.get());
    return list;
}

std::vector<SceneObject*> SceneGraph::templates() const {
    std::vector<SceneObject*> list;
    for (const auto& o : templates_) list.push_back(o.get());
    return list;
}

SceneObject* SceneGraph::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        // The first root with the name decides: if the rest of the path is not below it, a later
        // root of the same name is not tried. "Canvas/Panel" splits into the root "Canvas" and the
        // path "Panel".
        if (root->name() != rootName) continue;
        return slash == std::string_view::npos ? root.get() : root->find(path.substr(slash + 1));
    }
    return nullptr;
}

// ----- Hooks --------------------------------------------------------------------

void SceneGraph::onComponentAdded(SceneObject& object, Component& component) {
    // Components of templates are stored but get no onAttached and enter no hook list; their
    // copies do.
    if (object.template_) return;
    component.onAttached();
    auto* behaviour = component.asBehaviour();
    if (behaviour == nullptr) return;
    behaviours_.push_back(behaviour);
    pendingStart_.push_back(behaviour);
    // The reference travels with the raw pointer so that runCreateHooks can tell whether the
    // object still exists before it touches the behaviour.
    pendingCreate_.push_back({ObjectRef(&object), behaviour});
    if (batchDepth_ == 0) runCreateHooks();
}

SceneGraph::CreationBatch::~CreationBatch() {
    // Batches nest by counting: a copy made inside a loader's batch goes from 2 back to 1 and runs
    // nothing, and the loader's end reaches 0 and runs the hooks. Hook exceptions are caught in
    // guard; one escaping a destructor would end the program.
    if (--graph_.batchDepth_ == 0) graph_.runCreateHooks();
}

void SceneGraph::runCreateHooks() {
    // Hooks may add components (and so more pending hooks): take turns until
    // none is left.
    while (!pendingCreate_.empty()) {
        // Swapped out because a hook that adds a behaviour appends to pendingCreate_, which would
        // invalidate this loop. Visibility is not tested, so behaviours on inactive objects are
        // created too.
        auto batch = std::exchange(pendingCreate_, {});
        for (const auto& pending : batch) {
            // A load that failed destroys what it made: those objects are not hooked.
            const SceneObject* object = pending.object.get();
            if (object == nullptr || object->destroyPending()) continue;
            guard("onCreate", pending.behaviour, [&] { pending.behaviour->onCreate(); });
        }
    }
}

void SceneGraph::runStartHooks() {
    // Behaviours added by an onStart land in the emptied list and wait for the next call of this
    // phase.
    auto candidates = std::exchange(pendingStart_, {});
    std::vector<Behaviour*> waiting;
    for (Behaviour* behaviour : candidates) {
        SceneObject& object = behaviour->object();
        if (object.destroyPending()) continue;
        if (!object.shown()) {
            waiting.push_back(behaviour);
            continue;
        }
        // Set before the hook, so an onStart that throws is not repeated and the behaviour still
        // gets its updates.
        behaviour->started_ = true;
        guard("onStart", behaviour, [&] { behaviour->onStart(); });
    }
    // Those still waiting go in front of the newcomers, which keeps creation order. With A hidden
    // and B's onStart creating C, the list ends as A, C.
    pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
}

void SceneGraph::runUpdateHooks() {
    // The count is fixed and the vector is read by index, because a hook may append and reallocate
    // it. With three behaviours, a fourth added by the first is not reached.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = behaviours_[i];
        if (!behaviour->started_) continue;
        const SceneObject& object = behaviour->object();
        // Tested right before each call, so an object hidden or destroyed by an earlier hook is
        // skipped in the same phase.
        if (!object.shown() || object.destroyPending()) continue;
        guard("onUpdate", behaviour, [&] { behaviour->onUpdate(); });
    }
}

void SceneGraph::reportHookError(std::string_view where, const Component* component, const std::exception_ptr& error) {
    std::string message;
    try {
        // Rethrowing is the way to reach the exception's type and text from an exception_ptr.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "an exception that is not a std::exception";
    }
    std::string origin(where);
    if (component != nullptr) {
        const TypeInfo* type = component->typeInfo();
        // Falls back to "component" for an unregistered type, giving for example: error in
        // onUpdate of component on 'Player': message.
        origin += " of " + (type != nullptr ? type->name() : std::string("component")) + " on '" +
                  component->object().name() + "'";
    }
    log_->write("error in " + origin + ": " + message);
}

void SceneGraph::flushDestroyed() {
    std::unordered_set<const Behaviour*> gone;
    // Disabled hooks may destroy further objects; those enter the emptied queue and are freed by
    // another round of this same call.
    while (!destroyQueue_.empty()) {
        const auto queue = std::exchange(destroyQueue_, {});
        // Only the topmost destroyed objects: their subtrees go with them.
        std::vector<ObjectRef> tops;
        for (const ObjectRef& ref : queue) {
            SceneObject* object = ref.get();
            if (object == nullptr) continue;
            const SceneObject* parent = object->parent_;
            if (parent != nullptr && parent->destroyPending()) continue;
            tops.push_back(ref);
        }
        // All disabled hooks run before the first object is freed, so the hooks of one destroyed
        // object can still use another. Detached objects are not shown and so do not get their
        // hooks a second time.
        for (const ObjectRef& ref : tops) {
            SceneObject* object = ref.get();
            if (object != nullptr && object->shown()) object->runDisabledHooks();
        }
        for (const ObjectRef& ref : tops) {
            SceneObject* object = ref.get();
            // A hook may have moved one top under another, in which case it was freed along with
            // it.
            if (object == nullptr) continue;
            freeObject(takeFromParent(*object), gone);
        }
        // Before any later hook can allocate a behaviour at a freed address.
        if (!gone.empty()) {
            // The pointers in gone are already dangling here; they are compared by address and not
            // dereferenced.
            auto isGone = [&](const Behaviour* b) { return gone.count(b) != 0; };
            std::erase_if(behaviours_, isGone);
            std::erase_if(pendingStart_, isGone);
            std::erase_if(pendingCreate_, [&](const PendingCreate& p) { return isGone(p.behaviour); });
            gone.clear();
        }
    }
}

// Walks the subtree before freeing it: routines must be stopped and addresses collected while the
// behaviours still exist. The count covers the whole subtree, so a root with two children lowers
// objectCount_ by 3.
void SceneGraph::freeObject(std::unique_ptr<SceneObject> object, std::unordered_set<const Behaviour*>& gone) {
    if (!object) return;
    std::size_t count = 0;
    std::vector<SceneObject*> stack{object.get()};
    while (!stack.empty()) {
        SceneObject* current = stack.back();
        stack.pop_back();
        ++count;
        for (const auto& component : current->components_) {
            if (const auto* behaviour = std::as_const(*component).asBehaviour()) {
                gone.insert(behaviour);
                if (routineHost_ != nullptr) routineHost_->stopAll(*behaviour);
            }
        }
        for (const auto& child : current->children_) stack.push_back(child.get());
    }
    objectCount_ -= count;
    object.reset();
}

}  // namespace engine
