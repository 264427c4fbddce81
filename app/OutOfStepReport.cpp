/*
 * Writes an out-of-step match's recording once: keptFor_ takes the room code before the write, so
 * a failed write is not tried again each frame.
 */
#include "app/OutOfStepReport.h"

#include <fstream>
#include <ostream>

#include "engine/world/World.h"
#include "game/online/OnlineController.h"

void OutOfStepReport::check() {
    const OnlineController* online = world_.service<OnlineController>();
    if (online == nullptr || !online->outOfStep() || online->roomCode() == keptFor_) return;
    keptFor_ = online->roomCode();
    const std::filesystem::path file = folder_ / ("online-out-of-step-" + keptFor_ + ".txt");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << online->recording();
    // An open that failed shows here too, since output to a failed stream does nothing and leaves
    // it failed.
    if (out.flush()) {
        err_ << "kelvora: the online match went out of step; its recording is kept in " << file.string() << '\n';
    } else {
        err_ << "kelvora: the online match went out of step, and its recording could not be written to "
             << file.string() << '\n';
    }
}
