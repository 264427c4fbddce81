// One decision of the Normal and Hard computer on the game's own scene with a
// busy field: every lane holds walkers of both sides and most hold a group,
// and both queues show their next sheep. A decision reads the whole field
// and plays each lane's contest forward; it must stay far below a frame.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>

#include "game/computer/FieldStrategy.h"
#include "game/match/GameController.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

constexpr int kLanes = 5;
constexpr int kKinds = 4;
// Layout units from a side's own spawn point; the spawn points stand 1280 apart.
constexpr float kFirstWave = 560.0f;
constexpr float kSecondWave = 300.0f;
constexpr float kThirdWave = 420.0f;
// Long enough for the first waves to meet and their groups to form.
constexpr double kSettleSeconds = 1.5;

void fillField(sdl_test::GameSceneDriver& driver) {
    for (int lane = 0; lane < kLanes; ++lane) {
        for (int side : {1, 2}) {
            driver.addWalkingSheep(side, lane, (lane + side) % kKinds, kFirstWave);
            driver.addWalkingSheep(side, lane, (lane + 2 * side) % kKinds, kSecondWave);
        }
    }
    driver.stepSeconds(kSettleSeconds);
    for (int lane = 0; lane < kLanes; ++lane) {
        for (int side : {1, 2}) driver.addWalkingSheep(side, lane, lane % kKinds, kThirdWave);
    }
    driver.step();
}

void BM_ComputerDecision(benchmark::State& state) {
    const auto level = static_cast<ComputerLevel>(state.range(0));
    sdl_test::GameSceneDriver driver(5);
    driver.step();
    driver.click("LocalBtnClick");
    driver.step();
    fillField(driver);
    const GameController& game = *driver.world.service<GameController>();
    FieldStrategy strategy(level, 1);
    std::size_t decided = 0;
    for (auto _ : state) {
        const std::optional<std::size_t> lane = strategy.chooseLane(game, MatchState::kPlayer2Side);
        benchmark::DoNotOptimize(lane);
        if (lane) ++decided;
    }
    state.counters["sheep"] = static_cast<double>(driver.sheepOnField());
    state.counters["groups"] = static_cast<double>(driver.groupsOnField());
    state.counters["decided"] = benchmark::Counter(static_cast<double>(decided), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComputerDecision)
    ->Arg(static_cast<int>(ComputerLevel::normal))
    ->Arg(static_cast<int>(ComputerLevel::hard))
    ->ArgName("level")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
