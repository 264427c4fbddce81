/*
 * Passes requests to SDL and reports an SDL failure as false with SDL's reason in the log. An
 * address has to get past OpenableAddress before SDL sees it.
 */
#include "engine/sdl/SdlAppServices.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/OpenableAddress.h"

namespace engine {

bool SdlAppServices::openUrl(std::string_view url) {
    if (!OpenableAddress::allowed(url)) {
        log_.write("cannot open " + std::string(url) + ": " + std::string(OpenableAddress::kRefusal));
        return false;
    }
    // SDL needs a terminated string, which a string_view does not promise, hence the copy.
    if (SDL_OpenURL(std::string(url).c_str()) == 0) return true;
    log_.write("cannot open " + std::string(url) + ": " + SDL_GetError());
    return false;
}

std::string SdlAppServices::operatingSystem() const {
    const std::string name = SDL_GetPlatform();
    return name == "Mac OS X" ? "macOS" : name;
}

void SdlAppServices::minimizeWindow() {
    SDL_MinimizeWindow(window_);
}

bool SdlAppServices::setClipboardText(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) == 0) return true;
    log_.write(std::string("cannot set the clipboard: ") + SDL_GetError());
    return false;
}

void SdlAppServices::showToast(std::string_view text, double seconds) {
    // Calling an empty std::function throws, so without a toast function the request is dropped.
    if (toast_) toast_(text, seconds);
}

}  // namespace engine
