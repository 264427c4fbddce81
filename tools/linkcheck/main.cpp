// The program of a module's link check (CMakeLists.txt): it runs nothing.
// What it checks is that every file of the module, linked whole, finds every
// symbol it calls in the modules the module declares.
#include "tools/common/ToolCommandLine.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvora_linkcheck_MODULE\n"
    "Does nothing: that this program links at all is the check that every file of its module finds\n"
    "each symbol it calls in the modules the module declares.\n"
    "  -h, --help  this text\n";

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolCommandLine commandLine("kelvora_linkcheck", kUsage, {{"", 0, 0}});
    return commandLine.read(argc, argv).status.value_or(0);
}
