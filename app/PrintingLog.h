// A log that prints every debug line to a stream as it is written, after
// "log ", as the runners' output shows it (what is not text as \xNN).
#pragma once

#include <ostream>
#include <string_view>

#include "engine/core/Log.h"

class PrintingLog final : public engine::Log {
public:
    explicit PrintingLog(std::ostream& out) : out_(out) {}
    void write(std::string_view line) override { out_ << "log " << engine::printable(line) << '\n' << std::flush; }

private:
    std::ostream& out_;
};
