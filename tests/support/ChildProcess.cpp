/*
 * Starts a program with posix_spawn and reads its output through a pipe. start() keeps the child's
 * pid and the pipe's read end; readLine() moves bytes from the pipe into pending_ and cuts lines
 * off its front, and readAll() repeats that under one shared deadline. Signals and exit checks go
 * by pid_, which turns to -1 once the child is reaped, so that a later signal cannot hit another
 * process with the same number.
 */
#include "support/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

bool ChildProcess::start(const std::vector<std::string>& argv, bool withErrors) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // posix_spawn wants writable char pointers, so the arguments are copied. The copy must not be
    // resized once the pointers are taken.
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the pipe would never report its end after the child
    // has gone.
    close(out[1]);
    output_ = out[0];
    if (spawned != 0) pid_ = -1;
    return spawned == 0;
}

ChildProcess::~ChildProcess() {
    kill();
    if (output_ >= 0) close(output_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Buffered lines are handed out before the deadline or the closed pipe is looked at, so
        // output read earlier is not lost.
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (closed_ || output_ < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        pollfd ready{output_, POLLIN, 0};
        // Waits in slices of 50 ms and then checks the deadline again, so a call may overrun its
        // limit by about one slice.
        if (poll(&ready, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            closed_ = true;
        } else {
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }
}

std::vector<std::string> ChildProcess::readAll(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> lines;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Each line gets just the time that is left, which keeps the whole call within one limit.
        auto line = readLine(left);
        if (!line) break;
        lines.push_back(std::move(*line));
    }
    return lines;
}

int ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const int status = exitStatus();
        if (status >= 0) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void ChildProcess::signal(int number) {
    if (pid_ > 0) ::kill(pid_, number);
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so this wait is short; it reaps the child, which would otherwise
    // stay a zombie.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ChildProcess::exitStatus() {
    // waitpid gives a child's status once, so it is kept for later calls.
    if (ended_) return *ended_;
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return -1;
    pid_ = -1;
    // A program ended by SIGTERM, signal 15, gives 143.
    ended_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *ended_;
}
