// The plugin bridge of the web build: there is no Java in a browser, so the
// plugin's calls are answered as StandInPluginBridge answers them, in the
// page's terms where a page has its own:
//   connectivity  the browser's online state now, and each change
//   getCountry    the region of the browser's first language ("US" for
//                 en-US), empty when it names none
//   shareTex      the browser's share sheet where there is one, else the
//                 clipboard
// (A page has no window of its own to minimise: WebAppServices does nothing.)
#pragma once

#include <string>

#include "engine/services/StandInPluginBridge.h"

namespace engine {

class WebPluginBridge final : public StandInPluginBridge {
public:
    // The services must outlive the bridge. One bridge at a time receives
    // the page's connectivity changes, from init on.
    using StandInPluginBridge::StandInPluginBridge;
    ~WebPluginBridge() override;

private:
    void watchConnectivity() override;
    bool online() override;
    std::string country() override;
    bool openShareSheet(const std::string& title, const std::string& text) override;
};

}  // namespace engine
