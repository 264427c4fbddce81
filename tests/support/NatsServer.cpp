/*
 * Runs a nats-server of its own for a test, on a free local port and with its store in a temporary
 * folder. start() finds the program, launches it and reads its log until it has both the port and
 * the ready message. It returns an empty string on success and otherwise the reason. The
 * destructor ends the server and removes the store.
 */
#include "support/NatsServer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace {

constexpr const char* kProgram = "nats-server";
constexpr const char* kListening = "Listening for client connections on 127.0.0.1:";
constexpr const char* kReady = "Server is ready";
constexpr int kMaxLines = 200;

std::string programPath() {
    const char* path = std::getenv("PATH");
    std::string folders = path == nullptr ? "/usr/bin:/usr/sbin" : path;
    for (std::size_t from = 0; from <= folders.size();) {
        // Without a further colon, find gives npos and min turns it into the end of the string, so
        // the last folder needs no special case. For "/a::/b" the empty middle entry is skipped
        // and /a and /b are tried.
        const std::size_t colon = std::min(folders.find(':', from), folders.size());
        const std::string candidate = folders.substr(from, colon - from) + "/" + kProgram;
        if (colon > from && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        from = colon + 1;
    }
    // Debian puts it among the system's programs, which a user's PATH may leave out.
    const std::string system = std::string("/usr/sbin/") + kProgram;
    return ::access(system.c_str(), X_OK) == 0 ? system : std::string();
}

}  // namespace

NatsServer::~NatsServer() {
    // The server must be gone before its store is removed, or it could still write there.
    child_.kill();
    std::error_code ignored;
    if (!store_.empty()) std::filesystem::remove_all(store_, ignored);
}

bool NatsServer::installed() {
    return !programPath().empty();
}

std::string NatsServer::start() {
    const std::string program = programPath();
    if (program.empty()) return "nats-server is not installed";
    std::string folder = (std::filesystem::temp_directory_path() / "kelvora-nats-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return "no folder for nats-server's store";
    // Kept before the launch, so the destructor removes the folder even when the server fails to
    // start.
    store_ = folder;
    // Port -1: the server takes a free one and says which.
    if (!child_.start({program, "-js", "-a", "127.0.0.1", "-p", "-1", "-sd", folder}, true)) {
        return "nats-server did not start";
    }
    // The log is collected so that a failed start can show what the server said.
    std::string said;
    for (int i = 0; i < kMaxLines; ++i) {
        const auto line = child_.readLine(kWait);
        if (!line) break;
        said += *line + "\n";
        if (const auto at = line->find(kListening); at != std::string::npos) {
            port_ = static_cast<std::uint16_t>(std::stoi(line->substr(at + std::string(kListening).size())));
        }
        // The ready message alone is not enough: without the port a test could not connect.
        if (line->find(kReady) != std::string::npos && port_ != 0) return {};
    }
    return "nats-server did not get ready:\n" + said;
}
