// The page's own address as the browser shows it (location.href); empty
// where there is no page (the tests under node).
#pragma once

#include <string>

namespace engine {

std::string pageAddress();

}  // namespace engine
