// What /proc says of another process (the relay under load): its CPU time
// so far and its memory now and at its peak. Linux only.
#pragma once

#include <sys/types.h>

#include <optional>

namespace bench {

struct ProcessFigures {
    double cpuSeconds = 0;  // user and system time since it started
    long rssKb = 0;         // VmRSS
    long peakRssKb = 0;     // VmHWM

    // The figures now, or none when the process is gone.
    static std::optional<ProcessFigures> of(pid_t pid);
};

}  // namespace bench
