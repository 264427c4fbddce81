#include "engine/services/SettingsDocument.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

std::string describe(const Json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    return value.dump();
}

std::optional<std::int32_t> asInt32(const Json& value) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= kMin && number <= kMax) return static_cast<std::int32_t>(number);
    }
    return std::nullopt;
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string withoutTag(std::string_view what) {
    if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    return std::string(what);
}

}  // namespace

std::optional<std::string> SettingsDocument::parse(std::string_view text, Values& values) {
    // The parser would stop at a NUL and take the text before it, dropping
    // the rest unseen; no writer of settings puts one there.
    if (const auto at = text.find('\0'); at != std::string_view::npos) {
        return "has a NUL byte at offset " + std::to_string(at);
    }
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        // Every refusal of the parser lands here, a number past a double's
        // range ("1e999") included, so it takes the path of any malformed text.
        return "is not valid JSON (" + withoutTag(error.what()) + ")";
    }
    if (!document.is_object()) return "holds " + describe(document) + ", not an object";
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            values.insert_or_assign(key, value.get<std::string>());
        } else if (const auto number = asInt32(value)) {
            values.insert_or_assign(key, *number);
        } else {
            return "has key " + quoted(key) + " holding " + describe(value) +
                   ", which is neither a 32-bit integer nor a string";
        }
    }
    return std::nullopt;
}

std::string SettingsDocument::format(const Values& values) {
    Json document = Json::object();
    for (const auto& [key, value] : values) {
        std::visit([&document, &key = key](const auto& stored) { document[key] = stored; }, value);
    }
    // Every text was checked on its way in, so nothing is replaced here.
    // Compact: the size the reader accepts is the size written.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The store accepts exactly the texts its JSON writer can write unchanged.
bool SettingsDocument::isUtf8(std::string_view text) {
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// Bytes that are not UTF-8 show as U+FFFD.
std::string SettingsDocument::quoted(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string SettingsDocument::unusableWarning(std::string_view where, std::string_view problem,
                                              std::string_view instead, std::string_view keptAs,
                                              std::string_view asideError) {
    std::string line = "settings: " + std::string(where) + " " + std::string(problem) + "; " + std::string(instead);
    if (!keptAs.empty()) return line + "; the old settings are kept as " + std::string(keptAs);
    return line + ", and changes will not be saved because the file could not be renamed aside (" +
           std::string(asideError) + ")";
}

}  // namespace engine
