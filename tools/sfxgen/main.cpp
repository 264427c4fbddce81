// Writes the game's sound effects: kelvora_sfxgen [folder], by default
// assets/sounds, one <clip name>.wav per effect.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "tools/sfxgen/SoundEffects.h"
#include "tools/sfxgen/WavFile.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets/sounds";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::cerr << "kelvora_sfxgen: cannot use the folder " << folder.string()
                  << (error ? ": " + error.message() : std::string()) << '\n';
        return 1;
    }
    int status = 0;
    for (const SoundEffect& effect : buildSoundEffects()) {
        const std::string problem = writeFileReplacing(folder / (effect.name + ".wav"), encodeWav(effect.samples));
        if (!problem.empty()) {
            std::cerr << "kelvora_sfxgen: " << problem << '\n';
            status = 1;
        }
    }
    return status;
}
