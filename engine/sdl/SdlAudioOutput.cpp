#include "engine/sdl/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <utility>

#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Effects play on channels 0 .. kCount - 1; the music on the next.
constexpr int kMusicChannel = EffectChannels::kCount;
constexpr int kLoopForever = -1;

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

SdlAudioOutput::SdlAudioOutput(std::filesystem::path soundFolder, Log& log, std::filesystem::path musicFolder)
    : folder_(std::move(soundFolder)),
      musicFolder_(musicFolder.empty() ? folder_.parent_path() / "music" : std::move(musicFolder)),
      log_(log) {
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
    Mix_AllocateChannels(kMusicChannel + 1);
    SDL_AddEventWatch(watchWindow, this);
    device_ = true;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!device_) return;
    SDL_DelEventWatch(watchWindow, this);
    Mix_HaltChannel(-1);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Minimised or sent to the background, the game pauses and its music with it.
int SdlAudioOutput::watchWindow(void* self, SDL_Event* event) {
    const auto* audio = static_cast<const SdlAudioOutput*>(self);
    const bool window = event->type == SDL_WINDOWEVENT;
    if ((window && event->window.event == SDL_WINDOWEVENT_MINIMIZED) || event->type == SDL_APP_WILLENTERBACKGROUND) {
        Mix_Pause(kMusicChannel);
    } else if ((window && event->window.event == SDL_WINDOWEVENT_RESTORED) ||
               event->type == SDL_APP_DIDENTERFOREGROUND) {
        if (audio->musicEnabled_) Mix_Resume(kMusicChannel);
    }
    return 0;
}

Mix_Chunk* SdlAudioOutput::chunk(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path file = folder / (name + ".wav");
    if (const auto found = chunks_.find(file.string()); found != chunks_.end()) return found->second;
    const FileBytes read = readFile(file, kMaxSoundBytes);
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
    chunks_.emplace(file.string(), loaded);
    return loaded;
}

void SdlAudioOutput::play(int priority) {
    if (!device_ || !enabled_ || clip_.empty()) return;
    Mix_Chunk* sound = chunk(folder_, clip_.name);
    if (sound == nullptr) return;
    const int channel = mixer_.take(priority, [](int c) { return Mix_Playing(c) != 0; });
    // Playing on a busy channel replaces what it was playing.
    if (channel != EffectChannels::kNone) Mix_PlayChannel(channel, sound, 0);
}

void SdlAudioOutput::stop() {
    if (!device_) return;
    for (int channel = 0; channel < EffectChannels::kCount; ++channel) Mix_HaltChannel(channel);
}

bool SdlAudioOutput::isPlaying() const {
    if (!device_) return false;
    for (int channel = 0; channel < EffectChannels::kCount; ++channel) {
        if (Mix_Playing(channel) != 0) return true;
    }
    return false;
}

void SdlAudioOutput::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) stop();
}

void SdlAudioOutput::startMusic() {
    if (!device_) return;
    Mix_HaltChannel(kMusicChannel);
    if (!musicEnabled_ || music_.empty()) return;
    if (Mix_Chunk* track = chunk(musicFolder_, music_.name)) Mix_PlayChannel(kMusicChannel, track, kLoopForever);
}

void SdlAudioOutput::setMusic(const AudioClip& track) {
    if (track == music_ && isMusicPlaying()) return;
    music_ = track;
    startMusic();
}

void SdlAudioOutput::setMusicEnabled(bool enabled) {
    if (enabled == musicEnabled_) return;
    musicEnabled_ = enabled;
    startMusic();
}

bool SdlAudioOutput::isMusicPlaying() const {
    return device_ && Mix_Playing(kMusicChannel) != 0;
}

}  // namespace engine
