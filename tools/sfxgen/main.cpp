// Writes the game's sound effects and music: kelvora_sfxgen [folder], by
// default assets/sounds, one <clip name>.wav per effect, and the music in
// the folder "music" beside it; prints each file's length, which the
// README's table of sounds quotes.
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>
#include <system_error>

#include "tools/common/ToolCommandLine.h"
#include "tools/sfxgen/Music.h"
#include "tools/sfxgen/SoundEffects.h"
#include "tools/sfxgen/WavFile.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvora_sfxgen [FOLDER]\n"
    "Synthesises every sound effect of the game into FOLDER (default assets/sounds), one CLIP.wav each\n"
    "(16-bit mono, 44.1 kHz), and the music into the folder music beside FOLDER, replacing the files\n"
    "there, and prints each file's length.\n"
    "  -h, --help  this text\n";

// Writes one file, printing its length; false when it could not be written.
bool write(const std::filesystem::path& file, const Signal& samples) {
    const std::string problem = writeFileReplacing(file, encodeWav(samples));
    if (!problem.empty()) {
        std::cerr << "kelvora_sfxgen: " << problem << '\n';
        return false;
    }
    const double seconds = static_cast<double>(samples.size()) / kSampleRate;
    std::cout << file.string() << ' ' << std::fixed << std::setprecision(2) << seconds << " s\n";
    return true;
}

// Makes the folder if need be; false, with a message, when it cannot be used.
bool usable(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder)) return true;
    std::cerr << "kelvora_sfxgen: cannot use the folder " << folder.string()
              << (error ? ": " + error.message() : std::string()) << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolCommandLine commandLine("kelvora_sfxgen", kUsage, {{"", 0, 1}});
    const tools::ToolCall call = commandLine.read(argc, argv);
    if (call.status) return *call.status;
    const std::filesystem::path folder = call.words.empty() ? "assets/sounds" : call.words[0];
    const std::filesystem::path musicFolder = (std::filesystem::absolute(folder) / "..").lexically_normal() / "music";
    if (!usable(folder) || !usable(musicFolder)) return 1;
    bool written = true;
    for (const SoundEffect& effect : buildSoundEffects()) {
        written = write(folder / (effect.name + ".wav"), effect.samples) && written;
    }
    written = write(musicFolder / (std::string(kMusicName) + ".wav"), buildMusic()) && written;
    return written ? 0 : 1;
}
