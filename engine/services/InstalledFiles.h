// Where an installed program finds the files installed with it.
//
// The data folder is found from the program's own path (/proc/self/exe), as
// KELVORA_DATA_FROM_PROGRAM (set by the build from its install folders, such
// as "../share/kelvora") relative to the program's folder, so the installed
// program works under any prefix, also after the prefix was moved, and from
// any working folder. A program run from its build folder has no such
// folder next to it.
#pragma once

#include <filesystem>

namespace engine {

// The installed data folder, or empty when the program does not run from
// where it was installed (or the folder is gone). Safe from any thread.
std::filesystem::path installedDataFolder();

}  // namespace engine
