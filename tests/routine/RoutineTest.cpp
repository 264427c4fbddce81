// Timed routines: game-time waits, ownership, stopping, starting by name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/World.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Its routines write to the journal as they pass, so a test can read how far each one got.
class Lane : public engine::Behaviour {
public:
    std::vector<std::string> journal;

    // note is taken by value, which puts the string into the coroutine's frame; a reference to a
    // temporary would be dangling after the wait.
    engine::Routine waitThenNote(double seconds, std::string note) {
        journal.push_back("begin");
        co_await engine::wait(seconds);
        journal.push_back(std::move(note));
    }

    engine::Routine cycle() {
        journal.push_back("cycle");
        co_await engine::wait(1.0);
        startRoutine("Cycle");  // the next cycle, from inside this one
    }

    engine::Routine stopsItself() {
        journal.push_back("before");
        // The call returns into the body that is running, which goes on as far as the next
        // co_await and is not resumed from there.
        stopAllRoutines();
        co_await engine::wait(0.0);
        journal.push_back("after");
    }

    engine::Routine throws() {
        // The wait makes the exception come out of a world step and not out of startRoutine.
        co_await engine::wait(0.1);
        throw std::runtime_error("routine failed");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() {
        engine::registerEngineTypes(registry);
        registry.add<Lane>("Lane").routine("Cycle", &Lane::cycle);
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) world.step(kFrame);
    }

    // registry and log come before world, which holds pointers to both, and so they outlive it.
    engine::TypeRegistry registry;
    engine::CapturingLog log;
    engine::World world{{.registry = &registry, .log = &log}};
    Lane& lane = world.createObject("Lane").addComponent<Lane>();
};

TEST_F(RoutineTest, FirstSegmentRunsAtOnceThenWaitsGameTime) {
    lane.startRoutine(lane.waitThenNote(1.0, "done"));
    EXPECT_EQ(lane.journal, (std::vector<std::string>{"begin"}));
    runFrames(59);
    EXPECT_EQ(lane.journal.size(), 1u);
    runFrames(1);  // 60 frames of 1/60 s: exactly one second
    EXPECT_EQ(lane.journal.back(), "done");
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, WaitsFreezeWhileTheTimeScaleIsZero) {
    lane.startRoutine(lane.waitThenNote(0.5, "done"));
    // 15 frames are 0.25 s, half the wait. The 600 frames at scale 0 add nothing, so after 14 more
    // the wait has 29 of its 30 frames and the next one ends it.
    runFrames(15);
    world.setTimeScale(0.0);
    runFrames(600);
    EXPECT_EQ(lane.journal.size(), 1u);
    world.setTimeScale(1.0);
    runFrames(14);
    EXPECT_EQ(lane.journal.size(), 1u);
    runFrames(1);
    EXPECT_EQ(lane.journal.back(), "done");
}

TEST_F(RoutineTest, WaitZeroResumesInTheNextFrame) {
    world.step(kFrame);
    lane.startRoutine(lane.waitThenNote(0.0, "next"));
    EXPECT_EQ(lane.journal.size(), 1u);
    world.step(kFrame);
    EXPECT_EQ(lane.journal.back(), "next");
}

TEST_F(RoutineTest, StartedByRegisteredNameAndRestartingItself) {
    lane.startRoutine("Cycle");
    // The journal gets an entry at 0, 1, 2 and 3 s. Each cycle ends after starting the next, so
    // one is left running.
    runFrames(60 * 3);
    EXPECT_EQ(lane.journal, (std::vector<std::string>{"cycle", "cycle", "cycle", "cycle"}));
    EXPECT_EQ(world.routines().runningCount(lane), 1u);
    EXPECT_THROW(lane.startRoutine("NoSuchRoutine"), engine::EngineError);
}

TEST_F(RoutineTest, StopAllStopsOnlyThisBehavioursRoutines) {
    Lane& other = world.createObject("Other").addComponent<Lane>();
    lane.startRoutine(lane.waitThenNote(1.0, "lane"));
    other.startRoutine(other.waitThenNote(1.0, "other"));
    lane.stopAllRoutines();
    // One frame more than the wait takes, so the stopped routine would have written its note by
    // now.
    runFrames(61);
    EXPECT_EQ(lane.journal, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(other.journal.back(), "other");
}

TEST_F(RoutineTest, StoppingFromInsideTheRoutineEndsItSafely) {
    lane.startRoutine(lane.stopsItself());
    runFrames(3);
    EXPECT_EQ(lane.journal, (std::vector<std::string>{"before"}));
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, EndsWithItsObjectAndNeverResumes) {
    auto& sheep = world.createObject("Sheep");
    auto& goal = sheep.addComponent<Lane>();
    goal.startRoutine(goal.waitThenNote(1.2, "scored"));
    // Half a second in, the 1.2 s wait is still pending when its object goes; the 120 frames below
    // run past the time it would have ended.
    runFrames(30);
    world.destroy(sheep.ref());
    runFrames(1);
    EXPECT_EQ(world.routines().runningCount(), 0u);
    runFrames(120);  // nothing left to resume; no crash under the sanitizers
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    lane.startRoutine(lane.throws());
    // The wait of 0.1 s takes about 6 frames, so ten are enough to reach the throw.
    runFrames(10);
    EXPECT_EQ(world.routines().runningCount(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("routine failed"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("Lane"), std::string::npos);
}

}  // namespace
