// The world's game-event queue: events reach the live listeners in the order
// they subscribed, before post() returns; an event posted while another is
// delivered waits until that one has reached everybody.
#include "game/services/GameEvents.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/world/World.h"
#include "support/TestBehaviours.h"

namespace {

using testing_support::Recorder;
using Kind = GameEvent::Kind;

constexpr double kFrame = 1.0 / 60.0;

std::string nameOf(Kind kind) {
    switch (kind) {
        case Kind::matchOver:
            return "over";
        case Kind::matchDecided:
            return "decided";
        case Kind::fieldReset:
            return "reset";
        case Kind::goal:
            return "goal";
        case Kind::headShown:
            return "head";
        case Kind::onlinePhase:
        case Kind::onlineStart:
        case Kind::onlineEmoji:
        case Kind::onlineQuiet:
            return "online";
    }
    return "?";
}

class GameEventsTest : public ::testing::Test {
protected:
    engine::World world;
    GameEvents& events = world.services().get<GameEvents>();
    std::vector<std::string> heard;
    Recorder& first = world.createObject("First").addComponent<Recorder>();
    Recorder& second = world.createObject("Second").addComponent<Recorder>();

    void listen(Recorder& listener, const std::string& who) {
        events.subscribe(listener, [this, who](const GameEvent& e) { heard.push_back(who + ":" + nameOf(e.kind)); });
    }
    GameEvent event(Kind kind) { return GameEvent::of(kind, first); }
};

TEST_F(GameEventsTest, NestedPostsWaitUntilTheCurrentEventHasReachedEveryListener) {
    // The first listener answers a finished match with a reset, as the
    // screens do with the match's news; the second must still hear the
    // match over before the reset.
    events.subscribe(first, [this](const GameEvent& e) {
        heard.push_back("first:" + nameOf(e.kind));
        if (e.kind == Kind::matchOver) {
            events.post(event(Kind::matchDecided));
            events.post(event(Kind::fieldReset));
        }
    });
    listen(second, "second");

    events.post(event(Kind::matchOver));

    EXPECT_EQ(heard, (std::vector<std::string>{"first:over", "second:over", "first:decided", "second:decided",
                                               "first:reset", "second:reset"}));
}

TEST_F(GameEventsTest, AListenerWhoseObjectIsGoneHearsNothingAndTheSenderTravelsWithTheEvent) {
    listen(first, "first");
    const engine::Component* sender = nullptr;
    events.subscribe(second, [&](const GameEvent& e) { sender = e.sender.get(); });
    world.destroy(first.object());
    world.step(kFrame);

    events.post(GameEvent::of(Kind::goal, second));

    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(sender, &second);
}

TEST_F(GameEventsTest, AListenerThatThrowsLeavesTheQueueReadyForTheNextPost) {
    events.subscribe(first, [](const GameEvent& e) {
        if (e.kind == Kind::goal) throw std::runtime_error("handler failed");
    });
    listen(second, "second");
    EXPECT_THROW(events.post(event(Kind::goal)), std::runtime_error);
    events.post(event(Kind::fieldReset));
    EXPECT_EQ(heard, (std::vector<std::string>{"second:reset"}));
}

}  // namespace
