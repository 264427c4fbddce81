// While one lives, SIGTERM and SIGINT ask the run to end instead of ending the
// process at once, so that what the run writes (a recording) is finished. A
// run checks raised() between frames and within a script's sleep; a read of
// a script line from standard input is cut short too (the handlers do not
// restart it).
//
// Signals belong to the process: make one at a time, on the main thread.
#pragma once

#include <csignal>

class StopSignals {
public:
    StopSignals();
    // Puts back the handlers there were before.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool raised();

private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};
