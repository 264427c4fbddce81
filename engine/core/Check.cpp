/*
 * Throws a failed check as an EngineError, with condition, file and line appended.
 */
#include "engine/core/Check.h"

namespace engine {

void failCheck(const char* condition, const std::string& message, const char* file, int line) {
    throw EngineError(message + " (" + condition + " failed at " + file + ":" + std::to_string(line) + ")");
}

}  // namespace engine
