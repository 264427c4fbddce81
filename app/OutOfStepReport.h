// Keeps the recording of an online match that fell out of step, for a bug
// report: once the relay ends a match so, its recording (a script that
// replays it offline, app/HeadlessRunner) is written to the data folder as
// "online-out-of-step-ROOM.txt" and one line says where.
//
// Call check() after each frame; the world and the stream must outlive it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace engine {
class World;
}

class OutOfStepReport {
public:
    OutOfStepReport(engine::World& world, std::filesystem::path folder, std::ostream& err)
        : world_(world), folder_(std::move(folder)), err_(err) {}

    void check();

private:
    engine::World& world_;
    std::filesystem::path folder_;
    std::ostream& err_;
    std::string keptFor_;
};
