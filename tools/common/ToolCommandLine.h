// The command line of our own tools (the generators, the bare SDL program,
// the link check), read one way for all of them: --help or -h prints the
// tool's usage on standard output (status 0); a word starting with '-' that
// is not the tool's option, or a count of words no form of the tool takes,
// is refused with a message on standard error (status 2). Either way the
// tool ends before it writes anything, so an option is never taken for a
// folder or a file to write.
//
// A tool keeps one ToolCommandLine for the life of main and reads the
// program's arguments once, before doing anything else.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// One way to call a tool: its option as the first word (empty for the plain
// form, which has none), then from minWords to maxWords words.
struct ToolForm {
    std::string_view option;
    std::size_t minWords = 0;
    std::size_t maxWords = 0;
};

// What the command line asks for.
struct ToolCall {
    // Set when the tool is to end at once with this status: 0 after the
    // usage, 2 after a refusal (both already printed).
    std::optional<int> status;
    // The form called: its option, empty for the plain form.
    std::string_view option;
    // The words after the option.
    std::vector<std::string> words;
};

class ToolCommandLine {
public:
    static constexpr int kUsageShown = 0;
    static constexpr int kRefused = 2;

    // The name starts every message; the usage is printed as given, so it
    // ends with a newline. The views must outlive this object (literals).
    ToolCommandLine(std::string_view name, std::string_view usage, std::vector<ToolForm> forms);

    ToolCall read(int argc, char** argv) const;

    // For a word the tool itself finds wrong (a number that is none): prints
    // the reason and where the usage is, and gives the status to end with.
    int refuse(const std::string& reason) const;

private:
    const ToolForm* formOf(std::string_view first) const;

    std::string_view name_;
    std::string_view usage_;
    std::vector<ToolForm> forms_;
};

}  // namespace tools
