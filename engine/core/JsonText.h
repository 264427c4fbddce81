// JSON text parsed by the library, with its refusals in our own words: where
// ("line 2, column 7") and what was wrong, without the library's
// "[json.exception...]" tags.
#pragma once

#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Says where and what, such as "line 1, column 27: syntax error while
// parsing object key - unexpected '}'; expected string literal"; the caller
// names the file.
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document, or throws JsonTextError. A number past a double's range
// ("1e999") is refused too.
nlohmann::json parseJsonText(std::string_view text);

}  // namespace engine
