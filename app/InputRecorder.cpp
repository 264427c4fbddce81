/*
 * Sits in front of another input and writes down what passes through. During a frame beginFrame()
 * gathers the input as lines in frame_; endFrame() puts the screen size before them if it changed
 * and a step line after them, and hands the whole to write(). The text order is the replay order:
 * a step line closes the input that belongs to it.
 */
#include "app/InputRecorder.h"

#include <cstdio>
#include <ostream>
#include <system_error>

#include "app/StateSnapshot.h"

namespace {

// Enough digits that a double and a float read back as the same value.
std::string exact(double value) {
    char text[32];
    // 17 significant digits tell any two doubles apart: 0.1 becomes 0.10000000000000001. The
    // longest result has 24 characters, so 32 hold it with its final zero.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string exact(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::open(const std::filesystem::path& file, engine::Input& source,
                                                   std::uint64_t seed, std::ostream& err) {
    std::error_code error;
    // With an error code a missing file does not throw; its type is none of those refused below,
    // so the open goes on to create it.
    const auto kind = std::filesystem::status(file, error).type();
    // A FIFO would hold the open until something reads from it.
    if (kind == std::filesystem::file_type::fifo || kind == std::filesystem::file_type::socket) {
        err << "kelvora: the recording " << file.string() << " is not a regular file, so it cannot be written\n";
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, source, err));
    recorder->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!recorder->out_) {
        err << "kelvora: cannot write the recording " << file.string() << '\n';
        return nullptr;
    }
    recorder->write("# kelvora " KELVORA_VERSION " recording; replay it with\n#   kelvora --headless --script " +
                    file.filename().string() + " --seed " + std::to_string(seed) +
                    "\n# (the stored counters and the sound switch are those of the replay's data folder)\n");
    return recorder;
}

std::vector<engine::PointerEvent> InputRecorder::beginFrame() {
    std::vector<engine::PointerEvent> events = source_.beginFrame();
    for (const engine::PointerEvent& e : events) {
        frame_ += e.kind == engine::PointerEvent::Kind::Press ? "press " : "release ";
        frame_ += std::to_string(e.pointer) + ' ' + exact(e.position.x) + ' ' + exact(e.position.y) + '\n';
    }
    if (source_.backKeyWentDown()) frame_ += "key back\n";
    if (source_.wentToBackground()) frame_ += "key background\n";
    return events;
}

void InputRecorder::endFrame(double realSeconds, const engine::Screen& screen) {
    std::string text;
    // written_ starts at 0 by 0, so a first frame of 1080 by 1920 writes "screen 1080 1920" and
    // the next one of that size writes nothing.
    if (screen.width != written_.width || screen.height != written_.height) {
        text = "screen " + std::to_string(screen.width) + ' ' + std::to_string(screen.height) + '\n';
        written_ = screen;
    }
    text += frame_ + "step " + exact(realSeconds) + '\n';
    frame_.clear();
    write(text);
}

void InputRecorder::finish(engine::World& world) {
    write("# the state when the recording ended:\n# " + snapshotState(world).dump() + "\nstate\n");
}

void InputRecorder::write(const std::string& text) {
    // After one failure nothing more is written, even if the disk has room again: a gap would make
    // the replay run differently.
    if (failed_) return;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    out_.flush();
    if (out_) return;
    failed_ = true;
    err_ << "kelvora: cannot write the recording " << file_.string() << " any more (is the disk full?); "
         << "the game goes on, and the recording stops here\n";
}
