// The Java bridge's cost per call (the JVM's own time included) and the time
// the process's JVM takes to start.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/java/DesktopJavaBridge.h"
#include "engine/java/JavaVm.h"
#include "engine/java/JniJavaBridge.h"

namespace {

// The start benchmark and the bridge share this one list, so the Probe class can be found
// whichever of them brings the JVM up first.
std::vector<std::string> benchClassPath() {
    std::vector<std::string> path = engine::desktopJavaClassPath();
    path.emplace_back(KELVORA_TEST_JAR);
    return path;
}

// Registered first, so it measures the real start unless another benchmark
// was picked to run before it.
void BM_JvmStart(benchmark::State& state) {
    for (auto _ : state) {
        // The time reported is the one the JVM object holds for its own start, not the length of
        // this loop, hence UseManualTime. A single iteration is enough because a process starts
        // its JVM once.
        const engine::JavaVm& vm = engine::JavaVm::start(benchClassPath());
        state.SetIterationTime(vm.startSeconds());
    }
}
BENCHMARK(BM_JvmStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The member order matters: the bridge is built with app, so app comes first, and probe is
// destroyed before the bridge that made it.
struct Bridge {
    Bridge() : java(std::make_unique<engine::JniJavaBridge>(app, benchClassPath())) {
        probe = java->newObject("org.kelvora.test.Probe", {std::string("bench"), std::int32_t{1}});
    }
    engine::HeadlessAppServices app;
    std::unique_ptr<engine::JniJavaBridge> java;
    engine::JavaObject probe;
};

// The baseline, with no arguments and no result; the others add an argument, a result or both.
// Each benchmark builds its Bridge before the loop, so set-up stays out of the figure.
void BM_JavaCallVoid(benchmark::State& state) {
    Bridge b;
    for (auto _ : state) b.java->call(b.probe, "touch", {});
}
BENCHMARK(BM_JavaCallVoid);

void BM_JavaCallVoidStringInt(benchmark::State& state) {
    Bridge b;
    // Built once outside the loop, so the timing covers passing the arguments but not making the
    // list.
    const engine::JavaArgs args = {std::string("sheep"), std::int32_t{2}};
    for (auto _ : state) b.java->call(b.probe, "remember", args);
}
BENCHMARK(BM_JavaCallVoidStringInt);

void BM_JavaCallString(benchmark::State& state) {
    Bridge b;
    // DoNotOptimize keeps the compiler from dropping a result that nothing reads.
    for (auto _ : state) benchmark::DoNotOptimize(b.java->callString(b.probe, "name", {}));
}
BENCHMARK(BM_JavaCallString);

void BM_JavaCallStringWithString(benchmark::State& state) {
    Bridge b;
    const engine::JavaArgs args = {std::string("Download And Play")};
    for (auto _ : state) benchmark::DoNotOptimize(b.java->callString(b.probe, "echo", args));
}
BENCHMARK(BM_JavaCallStringWithString);

void BM_JavaCallBool(benchmark::State& state) {
    Bridge b;
    for (auto _ : state) benchmark::DoNotOptimize(b.java->callBool(b.probe, "yes", {}));
}
BENCHMARK(BM_JavaCallBool);

void BM_JavaCallBoolWithInt(benchmark::State& state) {
    Bridge b;
    // Compared with the call above, this adds the cost of one integer argument.
    const engine::JavaArgs args = {std::int32_t{4}};
    for (auto _ : state) benchmark::DoNotOptimize(b.java->callBool(b.probe, "isEven", args));
}
BENCHMARK(BM_JavaCallBoolWithInt);

void BM_JavaCallBoolWithHandle(benchmark::State& state) {
    Bridge b;
    // Passes the probe to itself, which measures handing over an object handle instead of a plain
    // value.
    const engine::JavaArgs args = {b.probe};
    for (auto _ : state) benchmark::DoNotOptimize(b.java->callBool(b.probe, "isNull", args));
}
BENCHMARK(BM_JavaCallBoolWithHandle);

}  // namespace
