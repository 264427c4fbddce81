// A nats-server with JetStream for a test, on loopback and a port the
// server picks free, its store in a fresh folder; stopped (SIGKILL) and the
// folder removed when the object goes. Starting waits for it to be ready at
// most kWait.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/ChildProcess.h"

class NatsServer {
public:
    static constexpr std::chrono::seconds kWait{10};

    ~NatsServer();
    // Whether the program is installed: a test without it skips, saying so.
    static bool installed();
    // Empty on success, else what went wrong (for the test's failure).
    std::string start();
    std::string url() const { return "nats://127.0.0.1:" + std::to_string(port_); }

private:
    ChildProcess child_;
    std::filesystem::path store_;
    std::uint16_t port_ = 0;
};
