/*
 * Allows an address when its text begins with one of a few fixed scheme prefixes, colon included;
 * nothing after the prefix is looked at.
 */
#include "engine/services/OpenableAddress.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"http:", "https:", "mailto:"};

// Schemes are compared without regard to case.
bool startsWithScheme(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        // Only the address is lowered, so kSchemes must stay lower-case; the cast keeps tolower
        // from getting a negative value.
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
}

}  // namespace

bool OpenableAddress::allowed(std::string_view address) {
    for (const std::string_view scheme : kSchemes) {
        if (startsWithScheme(address, scheme)) return true;
    }
    return false;
}

}  // namespace engine
