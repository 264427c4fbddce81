// A program a test starts, with its standard output (and error) on a pipe
// the test reads line by line, each read bounded; killed with SIGKILL when
// the object goes unless it ended first.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // argv[0] is the program's path. False when it could not be started.
    bool start(const std::vector<std::string>& argv, bool withErrors = false);
    // The next line, or none when the program closed its output or `limit` passed.
    std::optional<std::string> readLine(std::chrono::milliseconds limit);
    // Every line until the output closes (the program ended), at most `limit` in all.
    std::vector<std::string> readAll(std::chrono::milliseconds limit);
    // The exit status (128 + signal when one ended it) once it ends, or -1 past `limit`.
    int waitForExit(std::chrono::milliseconds limit);
    void signal(int number);
    // SIGKILL now, and reaped.
    void kill();
    pid_t pid() const { return pid_; }

private:
public:
    // The status once the program ended (and is reaped), else -1; no wait.
    int exitStatus();

private:
    pid_t pid_ = -1;
    std::optional<int> ended_;
    int output_ = -1;
    std::string pending_;
    bool closed_ = false;
};
