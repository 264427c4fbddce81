// Runs the timed routines of all behaviours of one world.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineHost.h"

namespace engine {

class Behaviour;
class SceneGraph;
struct FrameClock;

// Owns every started routine. Routines resume in phase 5 of the frame, in the
// order they were started; a routine started during that phase first resumes
// in a later frame. Stopping is safe from anywhere, also from inside the
// routine being stopped (its frame is freed once it suspends).
// The graph reports a routine's error; the clock is the frame loop's; both
// must outlive the scheduler.
class RoutineScheduler final : public RoutineHost {
public:
    RoutineScheduler(SceneGraph& graph, const FrameClock& clock);
    ~RoutineScheduler() override;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first segment at once; keeps the routine if it waits.
    void start(Behaviour& owner, Routine routine) override;
    void stopAll(const Behaviour& owner) override;
    void stopEverything();
    // Frame phase 5: resumes routines whose wait has run out.
    void resumeDue();
    // Drops routines that ended or were stopped.
    void compact();

    std::size_t runningCount() const;
    std::size_t runningCount(const Behaviour& owner) const;

private:
    struct Entry {
        Behaviour* owner;  // removed before the owner is freed
        Routine::Handle handle;
        double wakeAt = 0.0;
        std::uint64_t suspendedInFrame = 0;
        bool running = false;
        bool finished = false;
    };

    void resume(Entry& entry);
    void finish(Entry& entry);

    SceneGraph& graph_;
    const FrameClock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    int resumeDepth_ = 0;
};

}  // namespace engine
