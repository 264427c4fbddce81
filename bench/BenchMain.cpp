// The one entry point of kelvora_bench; each benchmark file only registers.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
