// Any text as a script: every line is a command, nothing, or a ScriptError
// naming the line; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/ScriptCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int line = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        ++line;
        try {
            (void)ScriptCommand::parse(text.substr(0, end), line);
        } catch (const ScriptError&) {
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return 0;
}
