/*
 * Reads a process's CPU time and memory from the text of its /proc stat and status files, and
 * treats either file being empty or unreadable as the process being gone.
 */
#include "bench/relay/ProcessFigures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace bench {

namespace {

// The utime and stime fields of /proc/PID/stat, in clock ticks.
constexpr int kUserTimeField = 14;

// Reads the number after "name:"; stol skips the blanks before it and stops at the unit. A missing
// field gives 0.
long statusField(const std::string& text, const std::string& name) {
    const auto at = text.find(name + ":");
    if (at == std::string::npos) return 0;
    return std::stol(text.substr(at + name.size() + 1));
}

}  // namespace

std::optional<ProcessFigures> ProcessFigures::of(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream statFile(base + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    std::ifstream statusFile(base + "/status");
    std::string status((std::istreambuf_iterator<char>(statusFile)), std::istreambuf_iterator<char>());
    if (stat.empty() || status.empty()) return std::nullopt;
    // The program's name, in parentheses, may hold spaces: fields count from after it.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    // After "42 (my relay) " the first word left is the state, which is field 3.
    for (int index = 3; fields >> field; ++index) {
        if (index == kUserTimeField) user = std::stol(field);
        if (index == kUserTimeField + 1) {
            system = std::stol(field);
            break;
        }
    }
    ProcessFigures figures;
    // With 100 ticks a second, 250 user and 50 system ticks make 3.0 seconds.
    figures.cpuSeconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
    figures.rssKb = statusField(status, "VmRSS");
    figures.peakRssKb = statusField(status, "VmHWM");
    return figures;
}

}  // namespace bench
