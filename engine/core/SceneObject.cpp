/*
 * Implements a tree node whose world transform, visibility and pending destruction are worked out
 * on demand by walking up parent_, with nothing cached that a change higher up could make stale.
 * Moves between parents go through the scene graph's owning lists, and parent_ must match the list
 * that holds the object. Changes that turn a shown object hidden end in runDisabledHooks, so
 * visibility is read before and after them. Component lookups are remembered per type until the
 * next component is added.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneGraph.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

SceneObject::SceneObject(SceneGraph& scene, std::uint64_t id, std::string name)
    : scene_(&scene), id_(id), handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})), name_(std::move(name)) {}

World& SceneObject::world() const {
    return scene_->world();
}

SceneObject::~SceneObject() {
    // References read as none from here on, also from destructors below.
    handle_->object = nullptr;
    // Cleared by hand, components before children, so that their destructors run while the
    // object's other members, such as its name, still exist.
    components_.clear();
    children_.clear();
}

bool SceneObject::destroyPending() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (o->destroyPending_) return true;
    }
    return false;
}

bool SceneObject::shown() const {
    if (template_) return false;
    const SceneObject* o = this;
    for (; o->parent_ != nullptr; o = o->parent_) {
        if (!o->active_) return false;
    }
    // The loop stops at the topmost object, so that object's own flag is tested here.
    // destroyDetached sets detached_ as it cuts the parent link, which is why it is read at the
    // top.
    return o->active_ && !o->detached_;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    // Read before the flag changes. Under a hidden parent both readings are false, so flipping the
    // flag runs no hooks.
    const bool wasShown = shown();
    active_ = active;
    if (wasShown && !shown()) runDisabledHooks();
}

void SceneObject::runDisabledHooks() {
    // Every behaviour below that was shown: this object's own flag may
    // already read false, so only the flags of descendants are checked.
    std::vector<ObjectRef> stack{ObjectRef(this)};
    bool top = true;
    while (!stack.empty()) {
        SceneObject* object = stack.back().get();
        stack.pop_back();
        if (object == nullptr) continue;
        // Below the top, an inactive object is skipped with its subtree, since nothing there was
        // shown. Hiding P with an active child A and an inactive child B runs the hooks of P and
        // A.
        if (!top && !object->active_) continue;
        top = false;
        for (const auto& component : object->components_) {
            if (auto* behaviour = component->asBehaviour()) {
                scene_->guard("onDisable", behaviour, [&] { behaviour->onDisable(); });
            }
        }
        // Pushed in reverse so that the first child is popped first: hooks run parent before
        // child, and siblings in order.
        for (auto it = object->children_.rbegin(); it != object->children_.rend(); ++it) {
            stack.emplace_back(it->get());
        }
    }
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> list;
    list.reserve(children_.size());
    for (const auto& c : children_) list.push_back(c.get());
    return list;
}

// Takes one name per turn and commits to the first match, without going back to try a later
// sibling of the same name. An empty path gives the object itself, and a trailing slash, as in
// "A/", gives A.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const auto it = std::find_if(current->children_.begin(), current->children_.end(),
                                     [&](const std::unique_ptr<SceneObject>& c) { return c->name_ == name; });
        if (it == current->children_.end()) return nullptr;
        current = it->get();
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

// Starts at the parent, so an object is not its own descendant; setParent tests that case
// separately.
bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o != nullptr; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    // A cycle would cut the subtree off from its owner and make every walk up the parents endless.
    KELVORA_CHECK(newParent != this && (newParent == nullptr || !newParent->isDescendantOf(*this)),
                  "setParent would put '" + name_ + "' under itself");
    // template_ is stored on each object of a subtree, and a move does not rewrite it.
    KELVORA_CHECK(newParent == nullptr || newParent->template_ == template_,
                  "setParent cannot move '" + name_ + "' between a template and the scene");
    const bool wasShown = shown();
    const Vec3 worldPosition = position();
    // Must come before parent_ changes, because takeFromParent uses it to pick the list to search.
    // Until the object is pushed into its new list, self is its sole owner.
    std::unique_ptr<SceneObject> self = scene_->takeFromParent(*this);
    parent_ = newParent;
    if (newParent != nullptr) {
        newParent->children_.push_back(std::move(self));
    } else if (template_) {
        scene_->templates_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    // For an object at world (5, 0, 0) and an unrotated, unscaled parent at (2, 0, 0), the local
    // position becomes (3, 0, 0).
    if (keepWorldPosition) setPosition(worldPosition);
    if (wasShown && !shown()) runDisabledHooks();
}

std::size_t SceneObject::siblingIndex() const {
    const auto& list = parent_ != nullptr ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return i;
    }
    // Also the answer for a detached object, which is in neither list, so setSiblingIndex checks
    // the slot before using it.
    return 0;
}

void SceneObject::setSiblingIndex(std::size_t index) {
    auto& list = parent_ != nullptr ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
    const std::size_t current = siblingIndex();
    if (current >= list.size() || list[current].get() != this) return;  // detached
    index = std::min(index, list.size() - 1);
    if (index == current) return;
    std::unique_ptr<SceneObject> self = std::move(list[current]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(current));
    // The index is the final place, counted after the removal: moving A to 2 in A, B, C leaves B,
    // C and then gives B, C, A.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void SceneObject::setAsLastSibling() {
    const auto& list = parent_ != nullptr ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
    // On an empty list, size() - 1 would wrap around to a huge index.
    if (!list.empty()) setSiblingIndex(list.size() - 1);
}

// Applies scale first, then rotation, then translation. With scale 2, a quarter turn about z and
// position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and (5, 2, 0).
Mat4 SceneObject::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m = m * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 SceneObject::localToWorld() const {
    return parent_ != nullptr ? parent_->localToWorld() * localMatrix() : localMatrix();
}

Mat4 SceneObject::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 SceneObject::position() const {
    if (parent_ == nullptr) return localPosition_;
    // The fourth component of 1 lets the parents' translations count. The object's own rotation
    // and scale do not move its origin, so they are left out.
    return Vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f));
}

void SceneObject::setPosition(const Vec3& worldPosition) {
    if (parent_ == nullptr) {
        localPosition_ = worldPosition;
        return;
    }
    const Mat4 parentToWorld = parent_->localToWorld();
    // A parent squashed to zero scale has no inverse; the object stays put.
    if (std::fabs(glm::determinant(parentToWorld)) < 1e-30f) return;
    // The inverse of position(): under an unrotated parent at (10, 0, 0) with scale 2, world (14,
    // 0, 0) gives local (2, 0, 0).
    localPosition_ = Vec3(glm::inverse(parentToWorld) * glm::vec4(worldPosition, 1.0f));
}

Quat SceneObject::rotation() const {
    // Normalized at each level so that rounding does not build up along a deep chain.
    return parent_ != nullptr ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void SceneObject::setRotation(const Quat& worldRotation) {
    // Takes the parent's turn off first: for a world turn of 90 degrees about z under a parent
    // turned 30, the local turn is 60.
    localRotation_ = parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * worldRotation)
                                        : glm::normalize(worldRotation);
}

Vec3 SceneObject::lossyScale() const {
    return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

void SceneObject::translateSelf(const Vec3& offset) {
    // Only the rotation acts on the offset: after a quarter turn about z, (1, 0, 0) moves the
    // object by (0, 1, 0) in the world, whatever the scales.
    setPosition(position() + rotation() * offset);
}

// Keeps "not asked yet" apart from null, which getComponent stores as "asked, and there is none".
void* SceneObject::unknownComponent() {
    // An address no component has.
    static char unknown = 0;
    return &unknown;
}

void SceneObject::rememberComponent(std::size_t slot, void* component) const {
    // Slots skipped over by the growth are filled as unknown: remembering slot 3 in an empty table
    // leaves 0 to 2 unasked.
    if (slot >= lookup_.size()) lookup_.resize(slot + 1, unknownComponent());
    lookup_[slot] = component;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
    KELVORA_CHECK(component != nullptr, "addComponent was given no component");
    Component& added = *component;
    // The owner is set and the component stored before onComponentAdded, since its hooks may call
    // object() or look the component up.
    added.object_ = this;
    components_.push_back(std::move(component));
    // A type that found nothing may find the new one; one that found a
    // component still does, but is asked again as cheaply.
    lookup_.clear();
    // Comes last because it may run onCreate at once, and that hook may add further components to
    // this object.
    scene_->onComponentAdded(*this, added);
    return added;
}

}  // namespace engine
