// Writes the game's sound effects: kelvora_sfxgen [folder], by default
// assets/sounds, one <clip name>.wav per effect, and prints each clip's
// length, which the README's table of sounds quotes.
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>
#include <system_error>

#include "tools/common/ToolCommandLine.h"
#include "tools/sfxgen/SoundEffects.h"
#include "tools/sfxgen/WavFile.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvora_sfxgen [FOLDER]\n"
    "Synthesises every sound effect of the game into FOLDER (default assets/sounds), one CLIP.wav each\n"
    "(16-bit mono, 44.1 kHz), replacing the files there, and prints each clip's length.\n"
    "  -h, --help  this text\n";

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolCommandLine commandLine("kelvora_sfxgen", kUsage, {{"", 0, 1}});
    const tools::ToolCall call = commandLine.read(argc, argv);
    if (call.status) return *call.status;
    const std::filesystem::path folder = call.words.empty() ? "assets/sounds" : call.words[0];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::cerr << "kelvora_sfxgen: cannot use the folder " << folder.string()
                  << (error ? ": " + error.message() : std::string()) << '\n';
        return 1;
    }
    int status = 0;
    for (const SoundEffect& effect : buildSoundEffects()) {
        const std::filesystem::path file = folder / (effect.name + ".wav");
        const std::string problem = writeFileReplacing(file, encodeWav(effect.samples));
        if (!problem.empty()) {
            std::cerr << "kelvora_sfxgen: " << problem << '\n';
            status = 1;
            continue;
        }
        const double seconds = static_cast<double>(effect.samples.size()) / kSampleRate;
        std::cout << file.string() << ' ' << std::fixed << std::setprecision(2) << seconds << " s\n";
    }
    return status;
}
