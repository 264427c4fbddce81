// The world's typed services: owned values, and behaviours that provide
// themselves under the keep-first and take-over rules.
#include "engine/core/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/world/World.h"
#include "support/TestBehaviours.h"

namespace {

using engine::ServiceRegistry;
using testing_support::Recorder;

constexpr double kFrame = 1.0 / 60.0;

struct History {
    std::vector<std::string> entries;
};

// Notes its own end in a journal that outlives the world.
struct Witness {
    // Not owned. It has to outlive the witness, which writes to it while being destroyed; null
    // means nothing is noted.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    ~Witness() {
        if (journal != nullptr) journal->push_back(name);
    }
};
// Values are kept by type, so a second witness in the same world needs a type of its own.
struct OtherWitness : Witness {};

TEST(ServiceRegistryTest, AnOwnedValueIsMadeOnceOnFirstUseAndEmplaceReplacesIt) {
    engine::World world;
    History& first = world.services().get<History>();
    first.entries.push_back("a");
    EXPECT_EQ(&world.services().get<History>(), &first);
    // Both the address and the contents are checked afterwards, so a later get() must reach the
    // new value and not make another.
    History& replaced = world.services().emplace<History>(History{{"b", "c"}});
    EXPECT_EQ(&world.services().get<History>(), &replaced);
    EXPECT_EQ(world.services().get<History>().entries, (std::vector<std::string>{"b", "c"}));
}

TEST(ServiceRegistryTest, OwnedValuesOutliveTheObjectsAndGoInReverseOrderOfMaking) {
    std::vector<std::string> journal;
    {
        // The inner scope destroys the world, and the witnesses with it, before the journal is
        // read.
        engine::World world;
        world.services().get<Witness>().name = "first";
        world.services().get<Witness>().journal = &journal;
        world.services().get<OtherWitness>().name = "second";
        world.services().get<OtherWitness>().journal = &journal;
        world.createObject("Holder").addComponent<Recorder>();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "first"}));
}

TEST(ServiceRegistryTest, KeepFirstHoldsTheFirstLiveProviderAndTakeOverTheLast) {
    engine::World world;
    auto& a = world.createObject("A").addComponent<Recorder>();
    auto& b = world.createObject("B").addComponent<Recorder>();
    // Adding a component does not make it a service; it has to be offered through provide().
    EXPECT_EQ(world.service<Recorder>(), nullptr);

    world.services().provide(a, ServiceRegistry::Claim::keepFirst);
    // Refused because a is still alive, and not remembered either: once a is gone the service
    // reads as null until b is offered again.
    world.services().provide(b, ServiceRegistry::Claim::keepFirst);
    EXPECT_EQ(world.service<Recorder>(), &a);

    // Gone at the end of the frame: it reads as none, and the next one
    // offered takes its place.
    world.destroy(a.object());
    world.step(kFrame);
    EXPECT_EQ(world.service<Recorder>(), nullptr);
    world.services().provide(b, ServiceRegistry::Claim::keepFirst);
    EXPECT_EQ(world.service<Recorder>(), &b);

    auto& c = world.createObject("C").addComponent<Recorder>();
    // Here b is still alive, so this shows takeOver replacing a live provider, where keepFirst
    // would have left b in place.
    world.services().provide(c, ServiceRegistry::Claim::takeOver);
    EXPECT_EQ(world.service<Recorder>(), &c);
}

TEST(ServiceRegistryTest, TwoWorldsKeepTheirOwnEntries) {
    engine::World one;
    engine::World two;
    one.services().get<History>().entries.push_back("one");
    auto& provider = one.createObject("A").addComponent<Recorder>();
    one.services().provide(provider, ServiceRegistry::Claim::takeOver);
    // This get() makes the second world's own History on first use, so it is empty although the
    // first world's holds an entry.
    EXPECT_TRUE(two.services().get<History>().entries.empty());
    EXPECT_EQ(two.service<Recorder>(), nullptr);
    EXPECT_EQ(one.service<Recorder>(), &provider);
}

}  // namespace
