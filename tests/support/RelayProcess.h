// The relay program (KELVORA_RELAY_BINARY) started for a test on a free
// loopback port, stopped with SIGKILL when the object goes unless a test
// ended it first. Starting waits for its "listening" line at most kWait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

class RelayProcess {
public:
    static constexpr std::chrono::seconds kWait{5};

    // Empty on success, else what went wrong (for the test's failure).
    std::string start(const std::vector<std::string>& extraArguments = {});

    std::uint16_t port() const { return port_; }
    // wss:// when the relay was given a certificate.
    std::string url() const { return (secure_ ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(port_); }
    pid_t pid() const { return child_.pid(); }
    // SIGKILL now, and reaped.
    void kill() { child_.kill(); }
    // After a signal the test sent: the exit status (128 + signal when one
    // ended it) once it ends, or -1 past `limit`; `meanwhile` runs between
    // looks, so games can answer the relay's close.
    template <class Meanwhile>
    int waitForExit(std::chrono::milliseconds limit, Meanwhile meanwhile) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const int status = child_.exitStatus();
            if (status >= 0) return status;
            meanwhile();
        }
        return -1;
    }

private:
    ChildProcess child_;
    std::uint16_t port_ = 0;
    bool secure_ = false;
};
