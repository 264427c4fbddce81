/*
 * Keeps overlays in the order they were pushed, the last one on top. Drawing runs from the bottom
 * up, while presses and the back key go from the top down until an overlay takes them. The input
 * wrapper passes each frame through the stack first and hands on what is left.
 */
#include "engine/render/Overlay.h"

#include <algorithm>

namespace engine {

void OverlayStack::push(std::shared_ptr<Overlay> overlay) {
    if (overlay) overlays_.push_back(std::move(overlay));
}

void OverlayStack::removeIf(const std::function<bool(const Overlay&)>& matches) {
    std::erase_if(overlays_, [&](const auto& overlay) { return matches(*overlay); });
}

void OverlayStack::advance(double realSeconds) {
    // Copied: an overlay may push another while it advances.
    const auto current = overlays_;
    for (const auto& overlay : current) overlay->advance(realSeconds);
    std::erase_if(overlays_, [](const auto& overlay) { return overlay->finished(); });
}

void OverlayStack::appendDrawItems(DrawList& list) const {
    for (const auto& overlay : overlays_) overlay->appendDrawItems(list);
}

std::vector<PointerEvent> OverlayStack::filter(const std::vector<PointerEvent>& events) {
    std::vector<PointerEvent> left;
    for (const PointerEvent& event : events) {
        const auto captured = std::find(captured_.begin(), captured_.end(), event.pointer);
        // A captured pointer's release is withheld even if no overlay takes it any more. If the
        // back key closes a card while a finger is down, the game does not get a release without
        // its press.
        if (event.kind == PointerEvent::Kind::Release && captured != captured_.end()) {
            captured_.erase(captured);
            for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
                if ((*it)->takePointer(event)) break;
            }
            continue;
        }
        bool taken = false;
        if (event.kind == PointerEvent::Kind::Press) {
            for (auto it = overlays_.rbegin(); it != overlays_.rend() && !taken; ++it)
                taken = (*it)->takePointer(event);
            if (taken) captured_.push_back(event.pointer);
        }
        if (!taken) left.push_back(event);
    }
    return left;
}

bool OverlayStack::takeBackKey() {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if ((*it)->takeBackKey()) return true;
    }
    return false;
}

std::vector<PointerEvent> OverlayFilteredInput::beginFrame() {
    std::vector<PointerEvent> left = overlays_.filter(inner_.beginFrame());
    // Asked after the pointer events, so a card closed by a tap in this frame no longer takes the
    // key.
    backKey_ = inner_.backKeyWentDown() && !overlays_.takeBackKey();
    return left;
}

}  // namespace engine
