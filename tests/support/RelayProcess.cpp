#include "support/RelayProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string RelayProcess::start(const std::vector<std::string>& extraArguments) {
    int out[2];
    if (pipe(out) != 0) return "no pipe for the relay's output";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> arguments = {KELVORA_RELAY_BINARY, "--port", "0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = out[0];
    if (spawned != 0) {
        pid_ = -1;
        return "the relay did not start";
    }
    const std::string line = readLine();
    const std::string prefix = "relay: listening on ws://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return "the relay said \"" + line + "\"";
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
    return {};
}

RelayProcess::~RelayProcess() {
    kill();
    if (output_ >= 0) close(output_);
}

void RelayProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int RelayProcess::exitStatus() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string RelayProcess::readLine() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{output_, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        if (read(output_, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}
