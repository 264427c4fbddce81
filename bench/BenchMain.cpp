// The one entry point of kelvora_bench; each benchmark file only registers.
// Google Benchmark reads its own flags (--help lists them); -h asks the same,
// and a word it does not know is refused with status 2, as by our tools.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    std::string help = "--help";
    bool helpAsked = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "-h") argv[i] = help.data();
        helpAsked = helpAsked || argv[i] == help;
    }
    // Google Benchmark lists its flags and ends the program in Initialize.
    if (helpAsked) std::puts("usage: kelvora_bench [FLAG...], Google Benchmark's flags:");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
