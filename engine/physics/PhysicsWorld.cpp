#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Check.h"
#include "engine/core/SceneGraph.h"
#include "engine/core/SceneObject.h"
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
    std::uint64_t id;        // 0 marks a hole while proxies are reordered
    BoxCollider* collider;   // valid during the step
    std::uint32_t strip;     // set by findPairs
    std::uint32_t lastSlot;  // place in the previous step's sorted order, or kNoSlot
    bool trigger;
};

constexpr std::uint32_t kNoSlot = static_cast<std::uint32_t>(-1);

struct Pair {
    std::uint64_t low;
    std::uint64_t high;
    bool trigger;

    bool operator<(const Pair& other) const { return low != other.low ? low < other.low : high < other.high; }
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
    std::vector<Proxy> reordered;
    std::size_t previousSwept = 0;
    std::vector<Pair> current;
    std::vector<Pair> previous;
    std::vector<Event> events;
    std::uint64_t nextId = 1;
    std::uint64_t stepCount = 0;
    int axis = 0;                   // the sweep axis; kept while it stays about as good as the other
    double motion[2] = {0.0, 0.0};  // how far the boxes moved along x and y since the last step
    bool delivering = false;

    void prune() {
        std::erase_if(tracked, [](const Tracked& t) { return t.handle->object == nullptr; });
    }

    void gatherProxies() {
        proxies.clear();
        motion[0] = motion[1] = 0.0;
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
            const bool sweptLastStep = collider.lastStep_ + 1 == stepCount;
            Proxy p{{centre.x - ex, centre.y - ey},
                    {centre.x + ex, centre.y + ey},
                    t.id,
                    &collider,
                    0,
                    sweptLastStep ? collider.sweepSlot_ : kNoSlot,
                    collider.isTrigger};
            // A box that is not finite would break the sort's ordering; it
            // cannot overlap anything anyway.
            if (!std::isfinite(p.min[0]) || !std::isfinite(p.min[1]) || !std::isfinite(p.max[0]) ||
                !std::isfinite(p.max[1])) {
                continue;
            }
            if (sweptLastStep) {
                motion[0] += std::fabs(static_cast<double>(p.min[0]) - collider.boxMin_.x);
                motion[1] += std::fabs(static_cast<double>(p.min[1]) - collider.boxMin_.y);
            }
            collider.boxMin_ = Vec2(p.min[0], p.min[1]);
            collider.boxMax_ = Vec2(p.max[0], p.max[1]);
            collider.lastStep_ = stepCount;
            proxies.push_back(p);
        }
        restoreLastOrder();
    }

    // Puts the proxies in the previous step's sorted order, newcomers last:
    // boxes move little between steps, so the sort then has little to do.
    void restoreLastOrder() {
        reordered.assign(previousSwept, Proxy{});
        for (const Proxy& p : proxies) {
            if (p.lastSlot != kNoSlot && p.lastSlot < previousSwept) reordered[p.lastSlot] = p;
        }
        std::erase_if(reordered, [](const Proxy& p) { return p.id == 0; });
        for (const Proxy& p : proxies) {
            if (p.lastSlot == kNoSlot || p.lastSlot >= previousSwept) reordered.push_back(p);
        }
        std::swap(proxies, reordered);
    }

    // Sort and sweep along the axis where the boxes spread most. Across it,
    // space is cut into strips a little wider than the widest box, so that a
    // box can meet only boxes of its own strip and of the next ones; boxes
    // lined up in one column (a lane) are then not all swept against each
    // other. With one wide box the strips widen and this is a plain sweep.
    void findPairs() {
        current.clear();
        previousSwept = proxies.size();
        if (proxies.empty()) return;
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
        const double spread[2] = {sumSq[0] - sum[0] * sum[0] / n, sumSq[1] - sum[1] * sum[1] / n};
        // While boxes move, sweep along the way they move: motion along the
        // sweep axis only shuffles the kept order locally, while motion
        // across it carries boxes from strip to strip, which costs a full
        // sort. Standing still, sweep where they spread most. A margin keeps
        // the axis (and with it the kept order) from flipping between close
        // values.
        const double* measure = motion[0] + motion[1] > 0.0 ? motion : spread;
        if (measure[1 - axis] > 1.25 * measure[axis]) axis = 1 - axis;
        const int cross = 1 - axis;

        float low = proxies[0].min[cross];
        float widest = 0.0f;
        for (const Proxy& p : proxies) {
            low = std::min(low, p.min[cross]);
            widest = std::max(widest, p.max[cross] - p.min[cross]);
        }
        // The margin keeps rounding from putting a box's ends two strips apart.
        const double stripWidth = widest > 0.0f ? static_cast<double>(widest) * 1.001 : 1.0;
        for (Proxy& p : proxies) {
            const double strip = (static_cast<double>(p.min[cross]) - low) / stripWidth;
            p.strip = static_cast<std::uint32_t>(std::min(strip, 4.0e9));
        }
        sortProxies();
        for (std::size_t k = 0; k < proxies.size(); ++k)
            proxies[k].collider->sweepSlot_ = static_cast<std::uint32_t>(k);

        std::size_t previousBegin = 0;
        std::size_t previousEnd = 0;
        for (std::size_t begin = 0; begin < proxies.size();) {
            std::size_t end = begin + 1;
            while (end < proxies.size() && proxies[end].strip == proxies[begin].strip) ++end;
            sweep(begin, end);
            if (previousEnd > previousBegin && proxies[previousBegin].strip + 1 == proxies[begin].strip) {
                sweepAcross(previousBegin, previousEnd, begin, end);
            }
            previousBegin = begin;
            previousEnd = end;
            begin = end;
        }
        std::sort(current.begin(), current.end());
    }

    bool before(const Proxy& a, const Proxy& b) const {
        if (a.strip != b.strip) return a.strip < b.strip;
        return a.min[axis] != b.min[axis] ? a.min[axis] < b.min[axis] : a.id < b.id;
    }

    // Insertion sort, linear on the nearly sorted order kept from the last
    // step; a full sort once the order turns out to be far off (a change of
    // axis or strips, many newcomers).
    void sortProxies() {
        std::size_t budget = 4 * proxies.size() + 64;
        for (std::size_t i = 1; i < proxies.size(); ++i) {
            const Proxy moving = proxies[i];
            std::size_t j = i;
            for (; j > 0 && before(moving, proxies[j - 1]); --j) {
                proxies[j] = proxies[j - 1];
                if (--budget == 0) break;
            }
            proxies[j] = moving;
            if (budget == 0) {
                std::sort(proxies.begin(), proxies.end(),
                          [this](const Proxy& a, const Proxy& b) { return before(a, b); });
                return;
            }
        }
    }

    // Pairs within one strip.
    void sweep(std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            for (std::size_t j = i + 1; j < end && proxies[j].min[axis] < proxies[i].max[axis]; ++j) test(i, j);
        }
    }

    // Pairs with one box in each of two neighbouring strips, both sorted
    // along the axis: each pair is found from the box that starts first.
    void sweepAcross(std::size_t firstBegin, std::size_t firstEnd, std::size_t secondBegin, std::size_t secondEnd) {
        std::size_t from = secondBegin;
        for (std::size_t i = firstBegin; i < firstEnd; ++i) {
            while (from < secondEnd && proxies[from].min[axis] < proxies[i].min[axis]) ++from;
            for (std::size_t j = from; j < secondEnd && proxies[j].min[axis] < proxies[i].max[axis]; ++j) test(i, j);
        }
        from = firstBegin;
        for (std::size_t j = secondBegin; j < secondEnd; ++j) {
            while (from < firstEnd && proxies[from].min[axis] <= proxies[j].min[axis]) ++from;
            for (std::size_t i = from; i < firstEnd && proxies[i].min[axis] < proxies[j].max[axis]; ++i) test(i, j);
        }
    }

    static bool isDynamic(const BoxCollider& collider) {
        return collider.body_ != nullptr && collider.body_->isDynamic();
    }

    // Two boxes known to overlap along the sweep axis.
    void test(std::size_t i, std::size_t j) {
        const Proxy& a = proxies[i];
        const Proxy& b = proxies[j];
        const int cross = 1 - axis;
        if (!(a.min[cross] < b.max[cross] && b.min[cross] < a.max[cross])) return;
        // Bodies are asked only here, for boxes that overlap: most boxes
        // overlap nothing, and reading every body each step costs a cache
        // miss per collider on a big field.
        if (!isDynamic(*a.collider) && !isDynamic(*b.collider)) return;
        if (&a.collider->object() == &b.collider->object()) return;
        current.push_back({std::min(a.id, b.id), std::max(a.id, b.id), a.trigger || b.trigger});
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

    void deliver(SceneGraph& graph) {
        struct Delivering {
            bool& flag;
            explicit Delivering(bool& f) : flag(f) { flag = true; }
            ~Delivering() { flag = false; }
        } scope(delivering);
        for (const Event& event : events) {
            const std::size_t low = find(event.low);
            const std::size_t high = find(event.high);
            deliverTo(graph, low, high, event.kind);
            deliverTo(graph, high, low, event.kind);
        }
    }

    void deliverTo(SceneGraph& graph, std::size_t self, std::size_t other, EventKind kind) {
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
            auto* behaviour = object->components()[i]->asBehaviour();
            if (behaviour == nullptr) continue;
            switch (kind) {
                case EventKind::ContactBegin:
                    graph.guard("onContactBegin", behaviour, [&] { behaviour->onContactBegin(info); });
                    break;
                case EventKind::TriggerBegin:
                    graph.guard("onTriggerBegin", behaviour, [&] { behaviour->onTriggerBegin(info); });
                    break;
                case EventKind::TriggerContinue:
                    graph.guard("onTriggerContinue", behaviour, [&] { behaviour->onTriggerContinue(info); });
                    break;
                case EventKind::TriggerEnd:
                    graph.guard("onTriggerEnd", behaviour, [&] { behaviour->onTriggerEnd(info); });
                    break;
            }
        }
    }
};

PhysicsWorld::PhysicsWorld(SceneGraph& graph) : graph_(graph), state_(std::make_unique<State>()) {}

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
    s.deliver(graph_);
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
