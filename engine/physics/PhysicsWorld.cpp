#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Check.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"

namespace engine {

namespace {

struct Tracked {
    // Holding the cell keeps only the cell alive; it reads null once the
    // object is freed.
    std::shared_ptr<ObjectHandle> handle;
    BoxCollider* collider;  // valid while handle->object is set
    std::uint64_t id;
};

struct Proxy {
    float min[2];
    float max[2];
    std::uint64_t id;
    const SceneObject* object;
    bool dynamic;
    bool trigger;
};

struct Pair {
    std::uint64_t low;
    std::uint64_t high;
    bool trigger;

    bool operator<(const Pair& other) const { return low != other.low ? low < other.low : high < other.high; }
    bool sameKey(const Pair& other) const { return low == other.low && high == other.high; }
};

enum class EventKind { ContactBegin, TriggerBegin, TriggerContinue, TriggerEnd };

struct Event {
    std::uint64_t low;
    std::uint64_t high;
    EventKind kind;
};

constexpr std::size_t kGone = static_cast<std::size_t>(-1);

}  // namespace

struct PhysicsWorld::State {
    // In id order: colliders are appended as they are attached, and pruning
    // keeps the order, so an id is found by binary search.
    std::vector<Tracked> tracked;
    std::vector<Proxy> proxies;
    std::vector<Pair> current;
    std::vector<Pair> previous;
    std::vector<Event> events;
    std::uint64_t nextId = 1;
    std::uint64_t stepCount = 0;
    bool delivering = false;

    void prune() {
        std::erase_if(tracked, [](const Tracked& t) { return t.handle->object == nullptr; });
    }

    void gatherProxies() {
        proxies.clear();
        for (const Tracked& t : tracked) {
            BoxCollider& collider = *t.collider;
            const SceneObject& object = collider.object();
            if (!collider.enabled || !object.shown()) continue;
            // The bounds of the transformed box: centre plus the absolute
            // projections of both half axes.
            const Mat4 m = object.localToWorld();
            const glm::vec4 centre = m * glm::vec4(collider.offset.x, collider.offset.y, 0.0f, 1.0f);
            const float hx = std::fabs(collider.size.x) * 0.5f;
            const float hy = std::fabs(collider.size.y) * 0.5f;
            const float ex = std::fabs(m[0][0]) * hx + std::fabs(m[1][0]) * hy;
            const float ey = std::fabs(m[0][1]) * hx + std::fabs(m[1][1]) * hy;
            Proxy p{{centre.x - ex, centre.y - ey},
                    {centre.x + ex, centre.y + ey},
                    t.id,
                    &object,
                    collider.body_ != nullptr && collider.body_->isDynamic(),
                    collider.isTrigger};
            // A box that is not finite would break the sort's ordering; it
            // cannot overlap anything anyway.
            if (!std::isfinite(p.min[0]) || !std::isfinite(p.min[1]) || !std::isfinite(p.max[0]) ||
                !std::isfinite(p.max[1])) {
                continue;
            }
            collider.boxMin_ = Vec2(p.min[0], p.min[1]);
            collider.boxMax_ = Vec2(p.max[0], p.max[1]);
            collider.lastStep_ = stepCount;
            proxies.push_back(p);
        }
    }

    // Sort and sweep along the axis where the boxes spread most, so that
    // boxes lined up along the other axis (a lane) do not all share one
    // interval of the sweep.
    void findPairs() {
        current.clear();
        if (proxies.size() < 2) return;
        double sum[2] = {0.0, 0.0};
        double sumSq[2] = {0.0, 0.0};
        for (const Proxy& p : proxies) {
            for (int a = 0; a < 2; ++a) {
                const double c = 0.5 * (static_cast<double>(p.min[a]) + p.max[a]);
                sum[a] += c;
                sumSq[a] += c * c;
            }
        }
        const double n = static_cast<double>(proxies.size());
        const double spreadX = sumSq[0] - sum[0] * sum[0] / n;
        const double spreadY = sumSq[1] - sum[1] * sum[1] / n;
        const int axis = spreadY > spreadX ? 1 : 0;
        const int cross = 1 - axis;

        std::sort(proxies.begin(), proxies.end(), [axis](const Proxy& a, const Proxy& b) {
            return a.min[axis] != b.min[axis] ? a.min[axis] < b.min[axis] : a.id < b.id;
        });
        for (std::size_t i = 0; i < proxies.size(); ++i) {
            const Proxy& a = proxies[i];
            for (std::size_t j = i + 1; j < proxies.size() && proxies[j].min[axis] < a.max[axis]; ++j) {
                const Proxy& b = proxies[j];
                if (!(a.min[cross] < b.max[cross] && b.min[cross] < a.max[cross])) continue;
                if (!a.dynamic && !b.dynamic) continue;
                if (a.object == b.object) continue;
                current.push_back({std::min(a.id, b.id), std::max(a.id, b.id), a.trigger || b.trigger});
            }
        }
        std::sort(current.begin(), current.end());
    }

    // Both lists are sorted by key, so one merge yields the events in
    // delivery order.
    void compare() {
        events.clear();
        std::size_t c = 0;
        std::size_t p = 0;
        while (c < current.size() || p < previous.size()) {
            if (p == previous.size() || (c < current.size() && current[c] < previous[p])) {
                const Pair& now = current[c++];
                events.push_back({now.low, now.high, now.trigger ? EventKind::TriggerBegin : EventKind::ContactBegin});
            } else if (c == current.size() || previous[p] < current[c]) {
                const Pair& was = previous[p++];
                if (was.trigger) events.push_back({was.low, was.high, EventKind::TriggerEnd});
            } else {
                const Pair& now = current[c++];
                const Pair& was = previous[p++];
                if (now.trigger && was.trigger) {
                    events.push_back({now.low, now.high, EventKind::TriggerContinue});
                } else if (now.trigger) {
                    events.push_back({now.low, now.high, EventKind::TriggerBegin});
                } else if (was.trigger) {
                    events.push_back({now.low, now.high, EventKind::TriggerEnd});
                    events.push_back({now.low, now.high, EventKind::ContactBegin});
                }
            }
        }
    }

    // kGone for a collider pruned at the start of this step: its object was freed.
    std::size_t find(std::uint64_t id) const {
        const auto it = std::lower_bound(tracked.begin(), tracked.end(), id,
                                         [](const Tracked& t, std::uint64_t value) { return t.id < value; });
        return it != tracked.end() && it->id == id ? static_cast<std::size_t>(it - tracked.begin()) : kGone;
    }

    void deliver(World& world) {
        delivering = true;
        for (const Event& event : events) {
            const std::size_t low = find(event.low);
            const std::size_t high = find(event.high);
            deliverTo(world, low, high, event.kind);
            deliverTo(world, high, low, event.kind);
        }
        delivering = false;
    }

    void deliverTo(World& world, std::size_t self, std::size_t other, EventKind kind) {
        if (self == kGone) return;
        // Nothing from `tracked` is held across a handler call: a handler that
        // adds a collider may move it.
        SceneObject* object = tracked[self].handle->object;
        if (object == nullptr) return;
        TriggerContact info;
        info.collider = ComponentRef<BoxCollider>(tracked[self].collider);
        if (other != kGone) {
            info.otherCollider = ComponentRef<BoxCollider>(tracked[other].collider);
            info.otherObject = ObjectRef(tracked[other].handle->object);
        }
        // Components added by a handler wait for the next event.
        const std::size_t count = object->components().size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!info.collider) return;
            auto* behaviour = dynamic_cast<Behaviour*>(object->components()[i].get());
            if (behaviour == nullptr) continue;
            switch (kind) {
                case EventKind::ContactBegin:
                    world.guard("onContactBegin", behaviour, [&] { behaviour->onContactBegin(info); });
                    break;
                case EventKind::TriggerBegin:
                    world.guard("onTriggerBegin", behaviour, [&] { behaviour->onTriggerBegin(info); });
                    break;
                case EventKind::TriggerContinue:
                    world.guard("onTriggerContinue", behaviour, [&] { behaviour->onTriggerContinue(info); });
                    break;
                case EventKind::TriggerEnd:
                    world.guard("onTriggerEnd", behaviour, [&] { behaviour->onTriggerEnd(info); });
                    break;
            }
        }
    }
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), state_(std::make_unique<State>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(double /*seconds*/) {
    KELVORA_CHECK(!state_->delivering, "PhysicsWorld::step was called from inside a physics event handler");
    State& s = *state_;
    ++s.stepCount;
    s.prune();
    s.gatherProxies();
    s.findPairs();
    s.compare();
    std::swap(s.previous, s.current);
    s.deliver(world_);
}

bool PhysicsWorld::touching(const BoxCollider& a, const BoxCollider& b) const {
    const std::uint64_t latest = state_->stepCount;
    if (&a == &b || latest == 0 || a.lastStep_ != latest || b.lastStep_ != latest) return false;
    if (!a.enabled || !b.enabled || !a.object().shown() || !b.object().shown()) return false;
    return a.boxMin_.x < b.boxMax_.x && b.boxMin_.x < a.boxMax_.x && a.boxMin_.y < b.boxMax_.y &&
           b.boxMin_.y < a.boxMax_.y;
}

std::size_t PhysicsWorld::colliderCount() const {
    return state_->tracked.size();
}

void PhysicsWorld::track(BoxCollider& collider) {
    collider.id_ = state_->nextId++;
    state_->tracked.push_back({collider.object().handle(), &collider, collider.id_});
}

}  // namespace engine
