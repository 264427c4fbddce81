#include "game/services/GameEvents.h"

#include <utility>

void GameEvents::subscribe(engine::Component& listener, Handler handler) {
    // Listeners that are gone are dropped here, never while delivering.
    if (!delivering_) std::erase_if(listeners_, [](const Listener& l) { return !l.owner; });
    listeners_.push_back({engine::ComponentRef<engine::Component>(&listener), std::move(handler)});
}

void GameEvents::post(GameEvent event) {
    pending_.push_back(std::move(event));
    if (delivering_) return;
    delivering_ = true;
    // Whatever a listener throws reaches the poster, as a direct call would;
    // the queue is left empty and ready.
    struct Reset {
        GameEvents& events;
        ~Reset() {
            events.delivering_ = false;
            events.pending_.clear();
        }
    } reset{*this};
    while (!pending_.empty()) {
        const GameEvent next = std::move(pending_.front());
        pending_.pop_front();
        deliver(next);
    }
}

void GameEvents::deliver(const GameEvent& event) {
    // By index, up to the listeners there were: one subscribing meanwhile
    // hears from the next event on.
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (listeners_[i].owner) {
            // A copy: the handler may subscribe another listener.
            const Handler handler = listeners_[i].handler;
            handler(event);
        }
    }
}
