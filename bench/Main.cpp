// The one entry point of the benchmark program; each benchmark file only
// registers its benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
