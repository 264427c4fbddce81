/*
 * Drives each coroutine from its first segment until its frame is destroyed. start() and
 * resumeDue() both go through resume(), which either finishes the entry or notes when it is due
 * next. Stopping only marks an entry as finished; it stays in the list until compact(), so indexes
 * hold while routines run.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameClock.h"
#include "engine/core/SceneGraph.h"

namespace engine {

namespace {
// Frame times add up in double; a wait of 1 s after sixty 1/60 s frames must
// not slip to the sixty-first.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

RoutineScheduler::RoutineScheduler(SceneGraph& graph, const FrameClock& clock) : graph_(graph), clock_(clock) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : entries_) {
        if (entry->handle) entry->handle.destroy();
    }
}

void RoutineScheduler::start(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return;
    // Each entry has its own allocation, so the reference resume() holds survives the list growing
    // when this routine starts another.
    entries_.push_back(std::make_unique<Entry>(Entry{&owner, routine.release()}));
    resume(*entries_.back());
}

void RoutineScheduler::resume(Entry& entry) {
    entry.running = true;
    ++resumeDepth_;
    entry.handle.resume();
    --resumeDepth_;
    entry.running = false;
    // A routine stopped during its own segment arrives here with `finished` set and its frame
    // still alive; the second finish() frees it.
    auto& promise = entry.handle.promise();
    if (promise.error) {
        graph_.reportHookError("routine", entry.owner, promise.error);
        finish(entry);
    } else if (entry.handle.done() || entry.finished) {
        finish(entry);
    } else {
        entry.wakeAt = clock_.gameTime + promise.waitSeconds;
        entry.suspendedInFrame = clock_.frameCount;
    }
}

void RoutineScheduler::finish(Entry& entry) {
    entry.finished = true;
    // A coroutine must not be destroyed while it executes, so a running one is only marked.
    if (!entry.running && entry.handle) {
        entry.handle.destroy();
        entry.handle = nullptr;
    }
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
    for (auto& entry : entries_) {
        if (entry->owner == &owner && !entry->finished) finish(*entry);
    }
}

void RoutineScheduler::stopEverything() {
    for (auto& entry : entries_) {
        if (!entry->finished) finish(*entry);
    }
}

void RoutineScheduler::resumeDue() {
    // Taken before the loop, so routines started by a resumed one are not visited in this pass.
    const std::size_t count = entries_.size();
    const double now = clock_.gameTime;
    const std::uint64_t frame = clock_.frameCount;
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        // A wait of zero is due at once by time; the frame test holds it back until a later frame.
        if (entry.finished || entry.suspendedInFrame == frame) continue;
        if (now + kTimeEpsilon >= entry.wakeAt) resume(entry);
    }
    compact();
}

void RoutineScheduler::compact() {
    // Inside a resume, erasing could free the entry that resume() still refers to.
    if (resumeDepth_ > 0) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& entry) {
        if (!entry->finished) return false;
        if (entry->handle) entry->handle.destroy();
        return true;
    });
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; }));
}

std::size_t RoutineScheduler::runningCount(const Behaviour& owner) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [&](const auto& e) { return !e->finished && e->owner == &owner; }));
}

}  // namespace engine
