/*
 * Copies the page's address from JavaScript into a C++ string, asking for its size first.
 */
#include "engine/web/PageAddress.h"

#include <emscripten.h>

#include <vector>

// clang-format off
EM_JS(int, kelvora_html5_page_address_size, (), {
    return typeof location !== "undefined" ? lengthBytesUTF8(location.href) + 1 : 1;
});
EM_JS(void, kelvora_html5_page_address, (char* into, int size), {
    stringToUTF8(typeof location !== "undefined" ? location.href : "", into, size);
});
// clang-format on

namespace engine {

std::string pageAddress() {
    // The size is in UTF-8 bytes and counts the closing zero, so it is 1 where there is no page.
    std::vector<char> copy(static_cast<std::size_t>(kelvora_html5_page_address_size()));
    kelvora_html5_page_address(copy.data(), static_cast<int>(copy.size()));
    return std::string(copy.data());
}

}  // namespace engine
