/*
 * Interpolates scene objects over time, using pooled records that are named by slot and serial. A
 * creation call validates its arguments in start(), takes a slot, stores the end value and returns
 * a builder that looks the record up again on each call. advance() steps the records in start
 * order, then runs the completions that came due, then compacts. Cancelling only marks a record as
 * ended; its slot and callbacks stay until compact() frees them, so a callback may cancel any
 * tween, its own included. The order list must stay sorted by serial, because cancelling by id
 * searches it by halves.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/FrameClock.h"
#include "engine/core/SceneGraph.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Frame times add up in double: a 0.3 s tween must finish on the 18th frame
// of 1/60 s, not slip to the 19th.
constexpr double kTimeEpsilon = 1e-9;

using Vec4 = glm::vec4;

Vec4 toVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
Color toColor(const Vec4& v) {
    return {v.r, v.g, v.b, v.a};
}

std::string describe(const char* call, const SceneObject& object) {
    return std::string("tweens().") + call + " on '" + object.name() + "'";
}

// Callers may dereference the result without a check of their own, since a reference that resolves
// to nothing fails here, before any slot is taken.
const SceneObject& require(const ObjectRef& target, const char* call) {
    const SceneObject* object = target.get();
    KELVORA_CHECK(object != nullptr,
                  std::string("tweens().") + call + ": the object to tween is none (never set, or already gone)");
    return *object;
}
}  // namespace

// Expects t in 0..1 and does not clamp it. At t = 0.5, InQuad gives 0.25 and OutQuad 0.75.
float easeValue(Ease curve, float t) {
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // Two half parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

// Decides what readStart() reads from the object and what place() writes to it. Value writes
// nothing to the object, and Path follows its curve instead of from and to.
enum class TweenManager::Kind : std::uint8_t {
    Value,
    Move,
    MoveLocal,
    Path,
    Scale,
    ScaleAxis,
    ImageColor,
    TextColor,
    Alpha
};

// Waiting: made, start value not read yet. Finished: its completion is due
// in this advance. Ended: done, cancelled or orphaned; freed by the next
// compaction.
enum class TweenManager::Phase : std::uint8_t { Free, Waiting, Running, Finished, Ended };

struct TweenManager::Record {
    // Handed out from 1 upwards, so the 0 of a default TweenId matches no started tween.
    std::uint64_t serial = 0;
    // The object's id, so that cancelling by object needs no lookup.
    std::uint64_t objectId = 0;
    ObjectRef object;
    // The record's own index in State::records, which lets step() queue it as finished and
    // builder() name it.
    std::uint32_t slot = 0;
    Kind kind = Kind::Value;
    Phase phase = Phase::Free;
    Ease curve = Ease::Linear;
    Axis axis = Axis::X;
    double duration = 0.0;
    double elapsed = 0.0;
    // The frame it was made in, which it sits out.
    std::uint64_t madeInFrame = 0;
    // A float, a Vec3 or a colour, in the leading components.
    Vec4 from{0.0f};
    Vec4 to{0.0f};
    std::unique_ptr<CatmullRomPath> path;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;

    // Finished does not count: from its last step on, a tween takes no more builder calls and
    // isTweening() ignores it, although its completion may still be due.
    bool live() const { return phase == Phase::Waiting || phase == Phase::Running; }
    // Keeps the callbacks, as one of them may be what is calling. Turning Finished into Ended is
    // also what stops a completion that is already queued.
    void end() {
        if (phase != Phase::Free) phase = Phase::Ended;
    }
    // The colour a colour kind writes, or nullptr when the object lacks the
    // component.
    static Color* colorOf(Kind kind, const SceneObject& object);
    // Reads the start value at the first step; false when the component to
    // animate is missing.
    bool readStart(const SceneObject& target);
    // Puts the target where `progress` (eased, 0..1) says and returns the
    // value the update callback gets; nullopt when the component is missing.
    std::optional<float> place(SceneObject& target, float progress, bool done) const;
};

struct TweenManager::State {
    // A deque keeps every record in place while callbacks add tweens, so the
    // callback being run is never moved.
    std::deque<Record> records;
    // Slots emptied by compact(); start() takes the last one freed before it grows the deque.
    std::vector<std::uint32_t> freeSlots;
    // Slots of the tweens not yet freed, in start order, which is also
    // serial order.
    std::vector<std::uint32_t> order;
    // Slots of the tweens that finished in this advance, in start order.
    std::vector<std::uint32_t> finished;
    std::uint64_t nextSerial = 1;
    // Set while callbacks may run: it refuses a nested advance() and stops reset() from replacing
    // this state under them.
    bool advancing = false;
};

TweenManager::TweenManager(SceneGraph& graph, const FrameClock& clock)
    : graph_(graph), clock_(clock), state_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State.
TweenManager::~TweenManager() = default;

// ----- Making tweens ---------------------------------------------------------------

TweenManager::Record& TweenManager::start(Kind kind, const ObjectRef& target, double seconds, const char* call) {
    const SceneObject& object = require(target, call);
    // NaN and infinity are refused as well. A duration of 0 is valid and finishes on the tween's
    // first step.
    KELVORA_CHECK(std::isfinite(seconds) && seconds >= 0.0,
                  describe(call, object) + ": the duration must be 0 or more seconds, got " + std::to_string(seconds));
    const bool colour = kind == Kind::ImageColor || kind == Kind::TextColor || kind == Kind::Alpha;
    // Raises an error at the creating call, whereas a component that disappears later ends the
    // tween silently in step().
    KELVORA_CHECK(!colour || Record::colorOf(kind, object) != nullptr,
                  describe(call, object) + ": the object has " +
                      (kind == Kind::ImageColor  ? "no Image"
                       : kind == Kind::TextColor ? "no Text"
                                                 : "neither an Image nor a Text"));
    State& s = *state_;
    std::uint32_t slot = 0;
    // Every check lies above this point, so a refused call uses up neither a slot nor a serial.
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(s.records.size());
        s.records.emplace_back();
    }
    // A reused record still holds its old from, to and axis. That does no harm, since each kind
    // uses only the components it has set or read itself; the callbacks were already cleared by
    // compact().
    Record& record = s.records[slot];
    // Rising serials, together with the push to the back of the order below, keep the order sorted
    // for cancel().
    record.serial = s.nextSerial++;
    record.objectId = object.id();
    record.object = target;
    record.slot = slot;
    record.kind = kind;
    record.phase = Phase::Waiting;
    record.curve = Ease::Linear;
    record.duration = seconds;
    record.elapsed = 0.0;
    record.madeInFrame = clock_.frameCount;
    s.order.push_back(slot);
    return record;
}

Tween TweenManager::builder(const Record& record) {
    return Tween(*this, record.slot, record.serial);
}

Tween TweenManager::value(const ObjectRef& owner, float from, float to, double seconds) {
    Record& record = start(Kind::Value, owner, seconds, "value");
    // The one kind whose start value is given here; readStart() leaves it alone.
    record.from.x = from;
    record.to.x = to;
    return builder(record);
}

Tween TweenManager::move(const ObjectRef& target, const Vec3& worldPosition, double seconds) {
    Record& record = start(Kind::Move, target, seconds, "move");
    record.to = Vec4(worldPosition, 0.0f);
    return builder(record);
}

Tween TweenManager::moveLocal(const ObjectRef& target, const Vec3& localPosition, double seconds) {
    Record& record = start(Kind::MoveLocal, target, seconds, "moveLocal");
    record.to = Vec4(localPosition, 0.0f);
    return builder(record);
}

Tween TweenManager::path(const ObjectRef& target, std::span<const Vec3> worldPoints, double speed) {
    const SceneObject& object = require(target, "path");
    KELVORA_CHECK(
        std::isfinite(speed) && speed > 0.0,
        describe("path", object) + ": the speed must be above 0 world units per second, got " + std::to_string(speed));
    // Built before start() because its length sets the duration: 12 units at a speed of 3 last 4
    // seconds. If the points are refused, no record has been taken yet.
    auto curve = std::make_unique<CatmullRomPath>(worldPoints);
    Record& record = start(Kind::Path, target, curve->length() / speed, "path");
    record.path = std::move(curve);
    return builder(record);
}

Tween TweenManager::scale(const ObjectRef& target, const Vec3& localScale, double seconds) {
    Record& record = start(Kind::Scale, target, seconds, "scale");
    record.to = Vec4(localScale, 0.0f);
    return builder(record);
}

Tween TweenManager::scaleAxis(const ObjectRef& target, Axis axis, float localScale, double seconds) {
    Record& record = start(Kind::ScaleAxis, target, seconds, "scaleAxis");
    record.axis = axis;
    record.to.x = localScale;
    return builder(record);
}

Tween TweenManager::imageColor(const ObjectRef& target, const Color& color, double seconds) {
    Record& record = start(Kind::ImageColor, target, seconds, "imageColor");
    record.to = toVec4(color);
    return builder(record);
}

Tween TweenManager::textColor(const ObjectRef& target, const Color& color, double seconds) {
    Record& record = start(Kind::TextColor, target, seconds, "textColor");
    record.to = toVec4(color);
    return builder(record);
}

Tween TweenManager::alpha(const ObjectRef& target, float alpha, double seconds) {
    Record& record = start(Kind::Alpha, target, seconds, "alpha");
    record.to.x = alpha;
    return builder(record);
}

// The serial tells a reused slot from the tween a builder was made for: a builder with slot 3 and
// serial 4 gets nullptr once slot 3 holds serial 9. The bounds check matters after reset(), when
// an old slot can lie past the end of the new, empty records.
TweenManager::Record* TweenManager::find(std::uint32_t slot, std::uint64_t serial) {
    State& s = *state_;
    if (slot >= s.records.size()) return nullptr;
    Record& record = s.records[slot];
    return record.serial == serial && record.live() ? &record : nullptr;
}

Tween& Tween::setUpdate(std::function<void(float)> fn) {
    if (auto* record = manager_->find(slot_, serial_)) record->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto* record = manager_->find(slot_, serial_)) record->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::ease(Ease curve) {
    if (auto* record = manager_->find(slot_, serial_)) record->curve = curve;
    return *this;
}

// ----- Cancelling and queries -----------------------------------------------------

void TweenManager::cancel(TweenId id) {
    State& s = *state_;
    // Finds the first serial not below the id, which may belong to another tween, hence the
    // equality test below. With serials 4, 7 and 9, id 7 is found, while id 8 lands on 9 and
    // cancels nothing.
    const auto it =
        std::lower_bound(s.order.begin(), s.order.end(), id.value,
                         [&](std::uint32_t slot, std::uint64_t serial) { return s.records[slot].serial < serial; });
    if (it != s.order.end() && s.records[*it].serial == id.value) s.records[*it].end();
}

void TweenManager::cancel(const ObjectRef& object) {
    const SceneObject* target = object.get();
    // Nothing to match against, and nothing needed: step() ends the tweens of an object that is
    // gone.
    if (target == nullptr) return;
    State& s = *state_;
    for (const std::uint32_t slot : s.order) {
        // Compares owners, so plain-value tweens that name this object as owner are cancelled too.
        if (s.records[slot].objectId == target->id()) s.records[slot].end();
    }
}

void TweenManager::cancelAll() {
    State& s = *state_;
    for (const std::uint32_t slot : s.order) s.records[slot].end();
}

void TweenManager::reset() {
    cancelAll();
    // Inside a callback the records still run; they go at the next compaction.
    if (state_->advancing) return;
    // Carried over so that ids and builders from before the reset cannot match a tween started
    // after it.
    const std::uint64_t nextSerial = state_->nextSerial;
    state_ = std::make_unique<State>();
    state_->nextSerial = nextSerial;
}

bool TweenManager::isTweening(const ObjectRef& object) const {
    const SceneObject* target = object.get();
    if (target == nullptr) return false;
    const State& s = *state_;
    return std::any_of(s.order.begin(), s.order.end(), [&](std::uint32_t slot) {
        return s.records[slot].live() && s.records[slot].objectId == target->id();
    });
}

std::size_t TweenManager::runningCount() const {
    const State& s = *state_;
    return static_cast<std::size_t>(std::count_if(s.order.begin(), s.order.end(), [&](std::uint32_t slot) {
        // A tween whose object is gone stays live until its next step, so it has to be left out
        // here.
        return s.records[slot].live() && s.records[slot].object.get() != nullptr;
    }));
}

// ----- Advancing ----------------------------------------------------------------------

Color* TweenManager::Record::colorOf(Kind kind, const SceneObject& object) {
    // Alpha prefers the Image and falls through to the Text; ImageColor stops at a missing Image,
    // and TextColor goes straight to the Text.
    if (kind == Kind::ImageColor || kind == Kind::Alpha) {
        if (auto* image = object.getComponent<Image>()) return &image->color;
        if (kind == Kind::ImageColor) return nullptr;
    }
    auto* text = object.getComponent<Text>();
    return text != nullptr ? &text->color : nullptr;
}

// Called by step() only while the tween is Waiting, so changes made to the object between creation
// and the first step are part of the start value.
bool TweenManager::Record::readStart(const SceneObject& target) {
    switch (kind) {
        case Kind::Value:
        case Kind::Path:
            return true;
        case Kind::Move:
            from = Vec4(target.position(), 0.0f);
            return true;
        case Kind::MoveLocal:
            from = Vec4(target.localPosition(), 0.0f);
            return true;
        case Kind::Scale:
            from = Vec4(target.localScale(), 0.0f);
            return true;
        case Kind::ScaleAxis:
            from.x = target.localScale()[static_cast<int>(axis)];
            return true;
        case Kind::ImageColor:
        case Kind::TextColor:
        case Kind::Alpha:
            break;
    }
    const Color* color = colorOf(kind, target);
    if (color == nullptr) return false;
    // Alpha is spread over all four components, but place() uses only x.
    from = kind == Kind::Alpha ? Vec4(color->a) : toVec4(*color);
    return true;
}

std::optional<float> TweenManager::Record::place(SceneObject& target, float progress, bool done) const {
    // The end value exactly: game code compares what a tween left behind.
    const Vec4 value = done ? to : from + (to - from) * progress;
    switch (kind) {
        case Kind::Value:
            // Reports the value itself rather than the progress, as the update callback is the
            // only outlet of this kind.
            return value.x;
        case Kind::Move:
            target.setPosition(Vec3(value));
            return progress;
        case Kind::MoveLocal:
            target.setLocalPosition(Vec3(value));
            return progress;
        case Kind::Scale:
            target.setLocalScale(Vec3(value));
            return progress;
        case Kind::ScaleAxis: {
            // Read afresh on each step and changed on one axis only, so tweens on different axes
            // of one object can run together.
            Vec3 scale = target.localScale();
            scale[static_cast<int>(axis)] = value.x;
            target.setLocalScale(scale);
            return progress;
        }
        case Kind::Path: {
            // The curve is sampled by distance: at progress 0.25 on a length of 12 the target is 3
            // units along. Easing therefore varies the speed around the average.
            const CatmullRomPath::Sample sample = path->at(progress * path->length());
            target.setPosition(sample.position);
            // A direction with no x and y part has no angle in the plane, so the target keeps the
            // rotation it had. A direction of (0, 1) turns it by 90 degrees.
            if (sample.direction.x != 0.0f || sample.direction.y != 0.0f) {
                target.setRotation(glm::angleAxis(std::atan2(sample.direction.y, sample.direction.x), Vec3(0, 0, 1)));
            }
            return progress;
        }
        case Kind::ImageColor:
        case Kind::TextColor:
        case Kind::Alpha:
            break;
    }
    Color* color = colorOf(kind, target);
    // The component went away after the tween began; step() takes the empty result as the end of
    // the tween.
    if (color == nullptr) return std::nullopt;
    if (kind == Kind::Alpha) {
        // Red, green and blue stay as they are, so other code may change them meanwhile.
        color->a = value.x;
    } else {
        *color = toColor(value);
    }
    return progress;
}

void TweenManager::advance(double scaledSeconds) {
    State& s = *state_;
    // A nested call would walk the same order and clear the finished list that the outer call is
    // still using.
    KELVORA_CHECK(!s.advancing, "tweens cannot be advanced from inside a tween callback");
    if (scaledSeconds > 0.0) {
        s.advancing = true;
        // Tweens made by the callbacks below join the order after `count`;
        // they, like every tween made in this frame, first run in a later one.
        const std::size_t count = s.order.size();
        const std::uint64_t frame = clock_.frameCount;
        // Goes by index because a callback that starts a tween may reallocate the order. Nothing
        // is erased from it before compact(), so positions below the count stay valid.
        for (std::size_t i = 0; i < count; ++i) {
            Record& record = s.records[s.order[i]];
            if (record.live() && record.madeInFrame != frame) step(record, scaledSeconds);
        }
        // Completions only after every step, so a completion sees all of this
        // frame's placements; in start order, each one checked again because
        // an earlier completion may have cancelled it.
        for (const std::uint32_t slot : s.finished) {
            // Only step() adds to the finished list, and it does not run during completions, so
            // the list cannot change under this loop.
            Record& record = s.records[slot];
            if (record.phase != Phase::Finished) continue;
            // Set before the callback, so the record is freed below even when the callback throws.
            record.phase = Phase::Ended;
            if (record.onComplete) graph_.guard("tween completion", nullptr, [&] { record.onComplete(); });
        }
        s.finished.clear();
        s.advancing = false;
    }
    // Runs at zero time too, so cancelled tweens give back their slots and callbacks while the
    // game is paused.
    compact();
}

void TweenManager::step(Record& record, double seconds) {
    SceneObject* object = record.object.get();
    // The start value is read at most once, since the phase moves on to Running just below.
    if (object == nullptr || (record.phase == Phase::Waiting && !record.readStart(*object))) {
        record.phase = Phase::Ended;
        return;
    }
    record.phase = Phase::Running;
    record.elapsed += seconds;
    // A duration of 0 is done at once, so the division below is reached only with a positive
    // duration and gives less than 1. For 0.75 s of a 3 s InQuad tween, 0.25 is eased to 0.0625.
    const bool done = record.elapsed + kTimeEpsilon >= record.duration;
    const float progress = easeValue(record.curve, done ? 1.0f : static_cast<float>(record.elapsed / record.duration));
    const std::optional<float> reported = record.place(*object, progress, done);
    if (!reported) {
        record.phase = Phase::Ended;
        return;
    }
    if (done) {
        // Marked before the last update callback runs, so that callback can still cancel the tween
        // and thereby its completion.
        record.phase = Phase::Finished;
        state_->finished.push_back(record.slot);
    }
    if (record.onUpdate) graph_.guard("tween update", nullptr, [&] { record.onUpdate(*reported); });
}

// Called at the end of advance(), when no loop is walking the order and no tween callback is
// running.
void TweenManager::compact() {
    State& s = *state_;
    // Removal keeps the remaining slots in their relative order, so the order stays sorted by
    // serial.
    std::erase_if(s.order, [&](std::uint32_t slot) {
        Record& record = s.records[slot];
        if (record.phase != Phase::Ended) return false;
        record.phase = Phase::Free;
        record.object.reset();
        record.path.reset();
        // Dropping the callbacks also releases whatever they captured.
        record.onUpdate = nullptr;
        record.onComplete = nullptr;
        s.freeSlots.push_back(slot);
        return true;
    });
}

}  // namespace engine
