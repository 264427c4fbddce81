#include "engine/core/JsonText.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

using nlohmann::json;

// Line and column (both from 1) of the byte a syntax error was found at.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
    const std::size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
    const std::string_view before = text.substr(0, at);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t column = lastBreak == std::string_view::npos ? at + 1 : at - lastBreak;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its own "[json.exception...]" prefix, and
// without its position, which we give ourselves.
std::string libraryDetail(const json::exception& error, bool hasPosition) {
    std::string text = error.what();
    if (const auto bracket = text.find("] "); bracket != std::string::npos) text.erase(0, bracket + 2);
    if (hasPosition) {
        if (const auto colon = text.find(": "); colon != std::string::npos) text.erase(0, colon + 2);
    }
    return text;
}

}  // namespace

json parseJsonText(std::string_view text) {
    // The parser takes a NUL for the end of the text and would ignore what
    // follows it.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw JsonTextError(lineAndColumn(text, nul + 1) + ": a NUL byte, which JSON text cannot hold");
    }
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& error) {
        throw JsonTextError(lineAndColumn(text, error.byte) + ": " + libraryDetail(error, true));
    } catch (const json::exception& error) {
        throw JsonTextError(libraryDetail(error, false));
    }
}

}  // namespace engine
