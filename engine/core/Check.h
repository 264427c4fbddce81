// Checks of the engine's own contracts. A failed check means the caller broke
// a documented rule; the message says which. It throws EngineError so that
// the hook boundary can log it and the frame goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void failCheck(const char* condition, const std::string& message, const char* file, int line);

}  // namespace engine

#define KELVORA_CHECK(condition, message)                                                 \
    do {                                                                                  \
        if (!(condition)) ::engine::failCheck(#condition, (message), __FILE__, __LINE__); \
    } while (false)
