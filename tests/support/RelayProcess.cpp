/*
 * Runs the relay and learns from the first line it prints which port it took and whether it serves
 * wss, the two facts url() is built from.
 */
#include "support/RelayProcess.h"

std::string RelayProcess::start(const std::vector<std::string>& extraArguments) {
    std::vector<std::string> arguments = {KELVORA_RELAY_BINARY, "--port", "0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    if (!child_.start(arguments)) return "the relay did not start";
    // No line becomes an empty one, which fails the prefix check below and is reported as said "".
    const std::string line = child_.readLine(kWait).value_or("");
    const std::string plain = "relay: listening on ws://127.0.0.1:";
    const std::string secure = "relay: listening on wss://127.0.0.1:";
    secure_ = line.rfind(secure, 0) == 0;
    const std::string& prefix = secure_ ? secure : plain;
    if (line.rfind(prefix, 0) != 0) return "the relay said \"" + line + "\"";
    // After the prefix, "4000" gives port 4000.
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
    return {};
}
