// Frame semantics of the tween manager: when start values are read, the
// order of steps and completions, cancelling, pausing, vanished objects and
// failing callbacks.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Check.h"
#include "engine/core/Routine.h"
#include "support/TestBehaviours.h"

namespace tween_test {
namespace {

using engine::Vec3;

// The tests use world, tweens, frames(), frame() and logLines() through the fixture. Their numbers
// rest on 60 frames to the second: a tween of 0.5 s takes 30 steps, one of 0.1 s takes 6.
class TweenManagerTest : public TweenFixture {};

// Halfway from -10 to 10 is 0. Had the start been taken when the tween was made, at 0, the object
// would stand at 5 instead.
TEST_F(TweenManagerTest, StartValueIsReadAtTheFirstStepNotWhenMade) {
    auto& object = world.createObject("Object");
    tweens.move(object, Vec3(10, 0, 0), 1.0);
    object.setPosition(Vec3(-10, 0, 0));  // after making, before the first step
    frames(30);
    EXPECT_NEAR(object.position().x, 0.0f, 1e-4f);
}

TEST_F(TweenManagerTest, LocalMoveMadeBeforeReparentingMovesInTheNewParentsSpace) {
    auto& parent = world.createObject("Parent");
    parent.setPosition(Vec3(10, 0, 0));
    parent.setLocalScale(Vec3(2.0f));
    auto& figure = world.createObject("Figure");
    tweens.moveLocal(figure, Vec3(4, 0, 0), 1.0);
    // The parent sits at 10 with scale 2, so staying at world 0 means local (0 - 10) / 2 = -5.
    // That becomes the start value, because no step has run yet.
    figure.setParent(&parent);  // keeps world position 0: local -5
    ASSERT_FLOAT_EQ(figure.localPosition().x, -5.0f);

    frames(30);
    EXPECT_NEAR(figure.localPosition().x, -0.5f, 1e-4f);  // halfway from -5, not from 0
    frames(30);
    EXPECT_EQ(figure.localPosition(), Vec3(4, 0, 0));
    // Local 4 under the parent is 10 + 2 * 4 = 18 in the world.
    EXPECT_FLOAT_EQ(figure.position().x, 18.0f);
}

// Both tweens are timed to end in frame 30: A takes 30 steps from the beginning, B takes 15 steps
// after the first 15 frames. That shared frame shows that all steps come before any completion,
// and that each group keeps the order of starting.
TEST_F(TweenManagerTest, StepsThenCompletionsBothInStartOrder) {
    auto& a = world.createObject("A");
    auto& b = world.createObject("B");
    std::vector<std::string> events;
    int doneFrameA = 0;
    int doneFrameB = 0;
    // A is started first but finishes with B, which is started later and is shorter.
    tweens.move(a, Vec3(1, 0, 0), 0.5).onUpdate([&] { events.push_back("step A"); }).onComplete([&] {
        events.push_back("done A");
        doneFrameA = frame();
        // B's last step must already have put it on its target, although B was started after A and
        // its own completion has not run yet.
        EXPECT_EQ(b.position(), Vec3(0, 1, 0)) << "completions run after every step of the frame";
    });
    frames(15);
    tweens.move(b, Vec3(0, 1, 0), 0.25).onUpdate([&] { events.push_back("step B"); }).onComplete([&] {
        events.push_back("done B");
        doneFrameB = frame();
    });
    frames(20);

    EXPECT_EQ(doneFrameA, 30);
    EXPECT_EQ(doneFrameB, 30);
    ASSERT_GE(events.size(), 4u);
    // Nothing is recorded after frame 30, since both tweens are over, so the last four events are
    // exactly those of the shared frame.
    EXPECT_EQ(std::vector<std::string>(events.end() - 4, events.end()),
              (std::vector<std::string>{"step A", "step B", "done A", "done B"}));
}

TEST_F(TweenManagerTest, TweensMadeInCallbacksFirstRunInTheNextFrame) {
    auto& object = world.createObject("Object");
    std::vector<int> madeInStep;
    std::vector<int> madeInCompletion;
    bool made = false;
    tweens.value(object, 0.0f, 1.0f, 0.1)
        .onUpdate([&](float) {
            // The callback runs on each of the 6 steps. The flag lets only the first one make a
            // tween, so madeInStep holds the frames of a single tween.
            if (std::exchange(made, true)) return;
            tweens.value(object, 0.0f, 1.0f, 1.0).onUpdate([&](float) { madeInStep.push_back(frame()); });
        })
        .onComplete([&] {
            tweens.value(object, 0.0f, 1.0f, 1.0).onUpdate([&](float) { madeInCompletion.push_back(frame()); });
        });
    frames(10);
    ASSERT_FALSE(madeInStep.empty());
    ASSERT_FALSE(madeInCompletion.empty());
    // The tween was made during the step of frame 1, so frame 2 is the first in which it may step.
    EXPECT_EQ(madeInStep.front(), 2);
    EXPECT_EQ(madeInCompletion.front(), 7);  // the first tween completes in frame 6
}

// A tween sits out the frame it was made in, as a wait does, so the two
// count the same time: made together in a frame's update, a one-second tween
// and a one-second wait end in the same frame, the wait first.
TEST_F(TweenManagerTest, ATweenMadeInAFrameEndsWithAWaitOfTheSameLengthBegunThen) {
    auto& object = world.createObject("Object");
    auto& recorder = object.addComponent<testing_support::Recorder>();
    std::vector<std::string> ends;
    int firstStep = 0;
    recorder.onUpdateDo = [&] {
        if (frame() != 3) return;
        // The string list and the world are passed as parameters, not captured: the coroutine
        // outlives the temporary lambda, so captures would dangle after the first wait, while
        // these references name locals of the test.
        recorder.startRoutine([](std::vector<std::string>& out, const engine::World& w) -> engine::Routine {
            co_await engine::wait(1.0);
            out.push_back("wait " + std::to_string(w.frameCount()));
        }(ends, world));
        tweens.value(object, 0.0f, 1.0f, 1.0)
            .onUpdate([&] {
                if (firstStep == 0) firstStep = frame();
            })
            .onComplete([&] { ends.push_back("tween " + std::to_string(frame())); });
    };
    frames(70);
    // Made in frame 3, the tween takes its 60 steps in frames 4 to 63, which is why both entries
    // below say 63.
    EXPECT_EQ(firstStep, 4);
    EXPECT_EQ(ends, (std::vector<std::string>{"wait 63", "tween 63"}));
}

// Covers a falling value, an eased one and a duration of 0. The targets are compared exactly, so
// the last step has to deliver the target itself and not a rounded sum close to it.
TEST_F(TweenManagerTest, PlainValueReportsEachStepAndEndsExactlyOnTarget) {
    auto& owner = world.createObject("Owner");
    std::vector<float> linear;
    std::vector<float> eased;
    tweens.value(owner, 1.0f, 0.0f, 1.0).onUpdate([&](float v) { linear.push_back(v); });
    tweens.value(owner, 0.0f, 1.0f, 1.0).ease(engine::Ease::OutQuad).onUpdate([&](float v) { eased.push_back(v); });
    int instantDone = 0;
    tweens.value(owner, 0.0f, 1.0f, 0.0).onComplete([&] { ++instantDone; });
    // One frame more than the 60 steps need, so that a surplus step after the end would show up in
    // the count.
    frames(61);

    ASSERT_EQ(linear.size(), 60u);
    // Index 29 is step 30, half of the time. Linear gives 0.5; OutQuad gives 1 - (1 - 0.5)^2 =
    // 0.75.
    EXPECT_NEAR(linear[29], 0.5f, 1e-5f);
    EXPECT_EQ(linear.back(), 0.0f);
    EXPECT_NEAR(eased[29], 0.75f, 1e-5f);
    EXPECT_EQ(eased.back(), 1.0f);
    EXPECT_EQ(instantDone, 1);
}

// One way of cancelling, together with what it must leave running: the second tween on the same
// object, and the tween on another object.
struct CancelCase {
    const char* name;
    std::function<void(engine::TweenManager&, engine::TweenId, engine::SceneObject&)> cancel;
    bool targetsOtherTweenGoesOn;
    bool otherObjectGoesOn;
};

class TweenCancelTest : public TweenFixture, public ::testing::WithParamInterface<CancelCase> {};

// Three tweens of 30 steps are stopped at step 15 in the way the case gives. The cancelled move
// must keep its position and stay silent, while the tweens the case spares must still complete
// once.
TEST_P(TweenCancelTest, StopsWhereItIsAndNeverCompletes) {
    auto& target = world.createObject("Target");
    auto& other = world.createObject("Other");
    int steps = 0;
    int done = 0;
    int targetsOtherDone = 0;
    int otherObjectDone = 0;
    const engine::TweenId id =
        tweens.move(target, Vec3(1, 0, 0), 0.5).onUpdate([&] { ++steps; }).onComplete([&] { ++done; });
    tweens.value(target, 0.0f, 1.0f, 0.5).onComplete([&] { ++targetsOtherDone; });
    tweens.move(other, Vec3(1, 0, 0), 0.5).onComplete([&] { ++otherObjectDone; });
    frames(15);
    GetParam().cancel(tweens, id, target);
    EXPECT_EQ(tweens.isTweening(target), GetParam().targetsOtherTweenGoesOn);
    const Vec3 stoppedAt = target.position();
    // The spared tweens need only 15 more frames; the rest leaves time for a late step or
    // completion to show itself.
    frames(60);

    EXPECT_EQ(done, 0);
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(target.position(), stoppedAt);
    EXPECT_EQ(targetsOtherDone, GetParam().targetsOtherTweenGoesOn ? 1 : 0);
    EXPECT_EQ(otherObjectDone, GetParam().otherObjectGoesOn ? 1 : 0);
    EXPECT_EQ(tweens.runningCount(), 0u);
}

// From narrow to wide: by id only that tween ends, by object both of the target's tweens end, and
// cancelAll and reset end the other object's tween as well.
std::vector<CancelCase> cancelCases() {
    return {
        CancelCase{"ById", [](engine::TweenManager& t, engine::TweenId id, engine::SceneObject&) { t.cancel(id); },
                   true, true},
        CancelCase{"ByObject", [](engine::TweenManager& t, engine::TweenId, engine::SceneObject& o) { t.cancel(o); },
                   false, true},
        CancelCase{"All", [](engine::TweenManager& t, engine::TweenId, engine::SceneObject&) { t.cancelAll(); }, false,
                   false},
        CancelCase{"Reset", [](engine::TweenManager& t, engine::TweenId, engine::SceneObject&) { t.reset(); }, false,
                   false}};
}

// Test names and failure messages show the case by name, not as bytes.
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}
// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so the name of a new case must keep to that.
std::string caseName(const ::testing::TestParamInfo<CancelCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, TweenCancelTest, ::testing::ValuesIn(cancelCases()), caseName);

// The two ids go stale in different ways: the first tween is cancelled, the second runs out after
// 6 of the 10 frames. Cancelling either one later must not touch the third tween.
TEST_F(TweenManagerTest, StaleIdsNameNothing) {
    auto& object = world.createObject("Object");
    const engine::TweenId first = tweens.value(object, 0.0f, 1.0f, 0.1);
    const engine::TweenId second = tweens.value(object, 0.0f, 1.0f, 0.1);
    tweens.cancel(first);
    frames(10);
    tweens.reset();

    // Slots are reused and reset starts afresh; old ids must not reach the new tweens.
    int thirdDone = 0;
    tweens.value(object, 0.0f, 1.0f, 0.1).onComplete([&] { ++thirdDone; });
    tweens.cancel(first);
    tweens.cancel(second);
    frames(10);
    EXPECT_EQ(thirdDone, 1);
    EXPECT_FALSE(tweens.isTweening(object));
    EXPECT_EQ(tweens.runningCount(), 0u);
}

// Both moves end in frame 18, and the front one was started first, so its completion runs first
// and cancels the other between that tween's last step and its completion.
TEST_F(TweenManagerTest, CompletionThatCancelsStopsLaterCompletionsOfTheSameFrame) {
    const std::vector<std::pair<const char*, std::function<void(engine::TweenManager&, engine::SceneObject&)>>> ways = {
        {"all", [](engine::TweenManager& t, engine::SceneObject&) { t.cancelAll(); }},
        {"by object", [](engine::TweenManager& t, engine::SceneObject& o) { t.cancel(o); }},
        {"reset", [](engine::TweenManager& t, engine::SceneObject&) { t.reset(); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        auto& front = world.createObject("Front");
        auto& back = world.createObject("Back");
        int backSteps = 0;
        int backDone = 0;
        // Before C++20 a lambda cannot capture a structured binding directly; the init-capture
        // gives it a copy of its own.
        tweens.move(front, Vec3(1, 0, 0), 0.3).onComplete([&, cancel = cancel] { cancel(tweens, back); });
        tweens.move(back, Vec3(2, 0, 0), 0.3).onUpdate([&] { ++backSteps; }).onComplete([&] { ++backDone; });
        frames(30);
        EXPECT_EQ(backSteps, 18);  // its last step ran before the completions
        // Cancelling drops the completion but does not take back the step that had already reached
        // the target.
        EXPECT_EQ(back.position(), Vec3(2, 0, 0));
        EXPECT_EQ(backDone, 0);
    }
}

// The frame counter goes on during the pause but tween time does not: 30 frames, 100 paused ones
// and 30 more put the completion in frame 160.
TEST_F(TweenManagerTest, TimeScaleZeroFreezesTweensAndTheirCallbacks) {
    auto& object = world.createObject("Object");
    int steps = 0;
    int doneFrame = 0;
    tweens.value(object, 0.0f, 1.0f, 1.0).onUpdate([&](float) { ++steps; }).onComplete([&] { doneFrame = frame(); });
    auto& late = world.createObject("Late");
    frames(30);

    world.setTimeScale(0.0);
    // Made during the pause, so its first step has to wait until time runs again.
    tweens.move(late, Vec3(1, 0, 0), 0.5);
    frames(100);
    EXPECT_EQ(steps, 30);
    late.setPosition(Vec3(-1, 0, 0));  // not read while paused: the move starts from here

    world.setTimeScale(1.0);
    frames(15);
    // Halfway from -1 to 1 is 0. A start read during the pause would have been 0 and would give
    // 0.5 here.
    EXPECT_NEAR(late.position().x, 0.0f, 1e-4f);
    frames(15);
    EXPECT_EQ(doneFrame, 160);
    EXPECT_EQ(late.position(), Vec3(1, 0, 0));
}

// A destroyed object still lives through the next frame. In that frame its tweens step and may
// complete; afterwards they are dropped without a completion.
TEST_F(TweenManagerTest, TweensOfAGoneObjectEndSilentlyAfterItsLastFrame) {
    auto& owner = world.createObject("Owner");
    auto& target = world.createObject("Target");
    int steps = 0;
    int done = 0;
    tweens.value(owner, 0.0f, 1.0f, 1.0).onUpdate([&](float) { ++steps; }).onComplete([&] { ++done; });
    tweens.move(target, Vec3(1, 0, 0), 1.0).onUpdate([&] { ++steps; }).onComplete([&] { ++done; });
    // Finishes in the frame its object is destroyed in, while it is still there.
    tweens.value(target, 0.0f, 1.0f, 0.5).onComplete([&] { ++done; });
    frames(29);
    world.destroy(owner);
    world.destroy(target);
    // Counting starts anew, so the 2 expected below are one step each of the owner's value and the
    // target's move in frame 30.
    steps = 0;
    frames(1);
    EXPECT_EQ(steps, 2);
    // Only the 0.5 s tween completes, as frame 30 is its last; the two tweens of one second are
    // cut off halfway.
    EXPECT_EQ(done, 1);

    frames(60);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.runningCount(), 0u);
}

// An exception neither ends its own tween nor reaches the others. The first tween throws in each
// of its 6 steps and still gets to its completion, which throws once more, and every throw leaves
// a log line.
TEST_F(TweenManagerTest, AFailingCallbackIsLoggedAndTheOthersGoOn) {
    auto& object = world.createObject("Object");
    int otherSteps = 0;
    int otherDone = 0;
    tweens.value(object, 0.0f, 1.0f, 0.1)
        .onUpdate([](float) { throw std::runtime_error("step broke"); })
        .onComplete([] { throw std::runtime_error("completion broke"); });
    tweens.value(object, 0.0f, 1.0f, 0.1).onUpdate([&](float) { ++otherSteps; }).onComplete([&] { ++otherDone; });
    frames(6);

    EXPECT_EQ(otherSteps, 6);
    EXPECT_EQ(otherDone, 1);
    const auto& lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "error in tween update: step broke"), 6);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "error in tween completion: completion broke"), 1);
}

// Each call must throw an EngineError and start nothing. The expected strings are parts of the
// messages, so the test looks for them anywhere in the text.
TEST_F(TweenManagerTest, BadArgumentsGiveAClearError) {
    auto& bare = world.createObject("Bare");
    const engine::ObjectRef none;
    const std::vector<Vec3> three = {Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)};
    const std::vector<Vec3> four = {Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)};
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { tweens.move(none, Vec3(0), 1.0); }, "tweens().move: the object to tween is none"},
        {[&] { tweens.value(bare, 0, 1, -1.0); }, "tweens().value on 'Bare': the duration must be 0 or more seconds"},
        {[&] { tweens.scale(bare, Vec3(1), std::nan("")); }, "the duration must be 0 or more seconds, got nan"},
        {[&] { tweens.path(bare, three, 1.0); }, "a Catmull-Rom path needs at least 4 points"},
        {[&] { tweens.path(bare, four, 0.0); }, "tweens().path on 'Bare': the speed must be above 0"},
        {[&] { tweens.imageColor(bare, {}, 1.0); }, "tweens().imageColor on 'Bare': the object has no Image"},
        {[&] { tweens.textColor(bare, {}, 1.0); }, "tweens().textColor on 'Bare': the object has no Text"},
        {[&] { tweens.alpha(bare, 0.0f, 1.0); }, "the object has neither an Image nor a Text"},
    };
    for (const auto& [make, message] : cases) {
        try {
            make();
            ADD_FAILURE() << "no error for: " << message;
        } catch (const engine::EngineError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(tweens.runningCount(), 0u);
    // A frame after the refused calls has to run without trouble too.
    frames(1);
}

}  // namespace
}  // namespace tween_test
