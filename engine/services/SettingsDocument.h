// The text form of stored settings, shared by every store that keeps them as
// one JSON object ({"key": 3, "other": "text"}): the file store of the desktop
// and headless programs, and any store that keeps the same text elsewhere.
//
// A store that finds text it cannot use follows one path, whatever went wrong:
// one warning (unusableWarning), an empty store, and the text kept aside under
// another name so that nothing the player had is lost or overwritten.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/services/SettingsStore.h"

namespace engine {

class SettingsDocument {
public:
    using Values = MemorySettingsStore::Values;

    // Fills `values` from the text. Returns what is wrong with it, if anything
    // ("is not valid JSON (...)", "has key ..."), for a warning that names
    // where the text came from; `values` is then to be dropped. Never throws.
    static std::optional<std::string> parse(std::string_view text, Values& values);
    // Compact (no indent), with a final newline. Every text must be valid UTF-8.
    static std::string format(const Values& values);
    // True when the text can be stored and read back unchanged.
    static bool isUtf8(std::string_view text);
    // The text quoted and escaped for a log line.
    static std::string quoted(std::string_view text);

    // The one warning of a store whose saved settings cannot be used: `where`
    // names them (a file), `problem` comes from parse or the reading,
    // `instead` says what the store does ("starting from defaults"), and
    // `keptAs` names where they were put aside, or is empty when they could not
    // be, with `asideError` saying why (changes are then never saved).
    static std::string unusableWarning(std::string_view where, std::string_view problem, std::string_view instead,
                                       std::string_view keptAs, std::string_view asideError);
};

}  // namespace engine
