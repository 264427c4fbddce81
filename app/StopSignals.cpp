#include "app/StopSignals.h"

namespace {

volatile std::sig_atomic_t stopRaised = 0;

extern "C" void raiseStop(int) {
    stopRaised = 1;
}

}  // namespace

StopSignals::StopSignals() {
    stopRaised = 0;
    struct sigaction action {};
    action.sa_handler = raiseStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a run blocked reading its script from a pipe wakes up.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
}

bool StopSignals::raised() {
    return stopRaised != 0;
}
