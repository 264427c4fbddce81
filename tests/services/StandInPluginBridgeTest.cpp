// The plugin answered without Java: the game's start-up steps find what they
// look for, each call reaches the application services, and anything else
// fails as a missing Java method would.
#include "engine/services/StandInPluginBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/AppServices.h"

namespace {

using engine::JavaBridge;
using engine::JavaError;
using engine::JavaObject;
using engine::StandInPluginBridge;

// Gives each test its own application services and a bridge on top of them. A test calls startUp()
// for the plugin's handle, makes calls through the bridge, and then looks at what the services
// recorded.
class StandInPluginBridgeTest : public ::testing::Test {
protected:
    // The plugin's start-up as the game runs it.
    JavaObject startUp() {
        const JavaObject player = java.openClass(JavaBridge::kPlayerClass);
        const JavaObject activity = java.getStaticObject(player, JavaBridge::kActivityField);
        // The class handle is given back before the activity is used, so the activity's handle
        // must outlive it.
        java.releaseClass(player);
        const JavaObject plugin = java.newObject("org.kelvora.plugin.KelvoraPlugin", {});
        java.call(plugin, "init", {activity});
        return plugin;
    }

    // The bridge is built from the services, so they must be declared first: members are
    // constructed in this order and destroyed in reverse.
    engine::HeadlessAppServices app;
    StandInPluginBridge java{app};
};

TEST_F(StandInPluginBridgeTest, StartUpFindsThePlayerClassAndInitReportsTheConnectionOnce) {
    const JavaObject plugin = startUp();
    EXPECT_TRUE(plugin);
    // init leaves its report waiting in the bridge, and takeCallbacks collects it; exactly one
    // must be there after a start-up.
    const std::vector<engine::JavaCallback> reports = java.takeCallbacks();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].method, "networkStatusCallback");
    EXPECT_EQ(reports[0].argument, "true");
    EXPECT_TRUE(java.callBool(plugin, "isInternetConnected", {}));
    EXPECT_EQ(java.callString(plugin, "getCountry", {}), "");
    // This init has no activity in its arguments, unlike the one in startUp().
    EXPECT_THROW(java.call(plugin, "init", {}), JavaError);
}

TEST_F(StandInPluginBridgeTest, CallsReachTheApplicationServices) {
    const JavaObject plugin = startUp();
    java.call(plugin, "showToast", {std::string("short"), 0});
    // The number after the text picks the duration: 0 gives the short one, kLongToast the long
    // one.
    java.call(plugin, "showToast", {std::string("long"), StandInPluginBridge::kLongToast});
    // There is no share dialog here: the two strings are joined with a line break and put on the
    // clipboard, and a toast tells the player so. That toast is the third one counted below.
    java.call(plugin, "shareTex", {std::string("Kelvora:"), std::string("Download")});
    java.call(plugin, "sendEmail", {std::string("team@kelvora.example"), std::string("Hi"), std::string("a b")});
    java.call(plugin, "minimizeApp", {});
    java.call(plugin, "quiteApp", {});

    ASSERT_EQ(app.toasts().size(), 3u);
    EXPECT_EQ(app.toasts()[0].text, "short");
    EXPECT_EQ(app.toasts()[0].seconds, StandInPluginBridge::kShortToastSeconds);
    EXPECT_EQ(app.toasts()[1].seconds, StandInPluginBridge::kLongToastSeconds);
    EXPECT_EQ(app.toasts()[2].text, StandInPluginBridge::kCopiedToast);
    EXPECT_EQ(app.clipboardText(), "Kelvora:\nDownload");
    ASSERT_EQ(app.openedUrls().size(), 1u);
    // The link has the form buildMailtoLink gives, with the space in "a b" written as %20.
    EXPECT_EQ(app.openedUrls()[0], "mailto:team@kelvora.example?subject=Hi&body=a%20b");
    EXPECT_EQ(app.minimizeCount(), 1);
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(StandInPluginBridgeTest, AnythingElseFailsAsAMissingJavaMethodWould) {
    const JavaObject plugin = startUp();
    const JavaObject player = java.openClass(JavaBridge::kPlayerClass);
    EXPECT_THROW(java.openClass("org.example.Other"), JavaError);
    EXPECT_THROW(java.getStaticObject(player, "otherField"), JavaError);
    // showToast belongs to the plugin object, so the same name on the player class's handle must
    // fail.
    EXPECT_THROW(java.call(player, "showToast", {std::string("on the class"), 0}), JavaError);
    EXPECT_THROW(java.call(JavaObject{}, "quiteApp", {}), JavaError);
    EXPECT_THROW(java.call(plugin, "fly", {}), JavaError);
    // The result type is part of the lookup: a bool method asked for as a string fails, and so
    // does the reverse.
    EXPECT_THROW(java.callString(plugin, "isInternetConnected", {}), JavaError);
    EXPECT_THROW(java.callBool(plugin, "getCountry", {}), JavaError);
    // Arguments must match in type and order, not just in number.
    EXPECT_THROW(java.call(plugin, "showToast", {0, std::string("swapped")}), JavaError);
    // The address is refused because of its "?", and the caller sees that as a JavaError like the
    // other failures.
    EXPECT_THROW(
        java.call(plugin, "sendEmail", {std::string("a@b.example?cc=c@d.example"), std::string("s"), std::string("b")}),
        JavaError);
    // A failed call must leave no trace: neither the quiteApp on an empty handle nor the two bad
    // showToast calls reached the services.
    EXPECT_FALSE(app.quitRequested());
    EXPECT_TRUE(app.toasts().empty());
}

}  // namespace
