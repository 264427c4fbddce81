#include "engine/sdl/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <utility>

#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The one channel every effect plays on.
constexpr int kChannel = 0;

// ALSA's own handler prints a screenful of lines when there is no device;
// SDL's error, in our one warning, already says what went wrong.
void dropAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

// SDL loads ALSA at run time; opening the same library here reaches the
// handler it will use. A system without ALSA has nothing to silence. The
// library stays loaded, as it does for SDL.
void silenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    if (auto* set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(dropAlsaMessage);
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(std::filesystem::path soundFolder, Log& log)
    : folder_(std::move(soundFolder)), log_(log) {
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("warning: no audio device (") + SDL_GetError() + "); the game plays without sound");
        return;
    }
    // Small buffers: an effect follows its tap within about 12 ms.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        log_.write(std::string("warning: no audio device (") + Mix_GetError() + "); the game plays without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(1);
    device_ = true;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!device_) return;
    Mix_HaltChannel(-1);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::chunk(const std::string& name) {
    if (const auto found = chunks_.find(name); found != chunks_.end()) return found->second;
    const FileBytes read = readFile(folder_ / (name + ".wav"), kMaxSoundBytes);
    Mix_Chunk* loaded = nullptr;
    std::string problem = read.message();
    if (read.ok() && read.bytes.empty()) {
        problem = read.file.string() + " is empty";
    } else if (read.ok()) {
        // The mixer decodes the whole clip, so the bytes may go once it returns.
        loaded = Mix_LoadWAV_RW(SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size())), 1);
        problem = read.file.string() + " is not a sound SDL_mixer can read (" + Mix_GetError() + ")";
    }
    if (loaded == nullptr) log_.write("warning: the sound \"" + name + "\" cannot be played: " + problem);
    chunks_.emplace(name, loaded);
    return loaded;
}

void SdlAudioOutput::play() {
    if (!device_ || !enabled_ || clip_.empty()) return;
    Mix_Chunk* sound = chunk(clip_.name);
    // Playing on a busy channel replaces what it was playing.
    if (sound != nullptr) Mix_PlayChannel(kChannel, sound, 0);
}

void SdlAudioOutput::stop() {
    if (device_) Mix_HaltChannel(kChannel);
}

bool SdlAudioOutput::isPlaying() const {
    return device_ && Mix_Playing(kChannel) != 0;
}

void SdlAudioOutput::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) stop();
}

}  // namespace engine
