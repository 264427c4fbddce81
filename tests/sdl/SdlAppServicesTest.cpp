// The desktop's address opener refuses what is not a web or mail address
// before anything reaches the system's opener.
#include "engine/sdl/SdlAppServices.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

TEST(SdlAppServices, RefusesEveryAddressThatIsNotWebOrMailWithAReason) {
    engine::CapturingLog log;
    engine::SdlAppServices app(nullptr, {}, log);
    const std::string refused[] = {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "smb://host/share",
                                   "-e"};
    for (const std::string& address : refused) {
        EXPECT_FALSE(app.openUrl(address)) << address;
    }
    ASSERT_EQ(log.lines().size(), std::size(refused));
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_EQ(log.lines()[i], "cannot open " + refused[i] + ": only http, https and mailto addresses are opened");
    }
}

}  // namespace
