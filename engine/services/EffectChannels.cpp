/*
 * Scans the channels in order and stops at the first free one, otherwise keeping the best one to
 * cut. The winning slot stores the priority and start number that later calls compare.
 */
#include "engine/services/EffectChannels.h"

namespace engine {

int EffectChannels::take(int priority, const std::function<bool(int)>& busy) {
    int chosen = kNone;
    for (int channel = 0; channel < kCount; ++channel) {
        if (!busy(channel)) {
            chosen = channel;
            break;
        }
        const Slot& slot = slots_[static_cast<std::size_t>(channel)];
        if (slot.priority > priority) continue;
        if (chosen == kNone) {
            chosen = channel;
            continue;
        }
        const Slot& best = slots_[static_cast<std::size_t>(chosen)];
        // With busy priorities 2, 1, 1, 3 and a new 1, channels 0 and 3 are skipped, and of 1 and
        // 2 the earlier started is cut.
        if (slot.priority < best.priority || (slot.priority == best.priority && slot.started < best.started)) {
            chosen = channel;
        }
    }
    if (chosen != kNone) slots_[static_cast<std::size_t>(chosen)] = {priority, ++starts_};
    return chosen;
}

}  // namespace engine
