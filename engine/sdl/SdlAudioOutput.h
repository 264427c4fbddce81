// Sound through SDL_mixer: the effects on EffectChannels::kCount channels,
// the music looping on one more. Effects are <sound folder>/<clip name>.wav,
// the music <music folder>/<track name>.wav, each read once and kept. The
// music pauses while the window is minimised or the app is in the
// background.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/services/AudioOutput.h"
#include "engine/services/EffectChannels.h"

struct Mix_Chunk;
union SDL_Event;

namespace engine {

class Log;

class SdlAudioOutput final : public AudioOutput {
public:
    // Opens the default audio device. Without one the output logs one warning
    // and stays silent; the game plays on. The log must outlive the output.
    // The music folder defaults to "music" beside the sound folder.
    SdlAudioOutput(std::filesystem::path soundFolder, Log& log, std::filesystem::path musicFolder = {});
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool hasDevice() const { return device_; }

    void setClip(const AudioClip& clip) override { clip_ = clip; }
    const AudioClip& clip() const override { return clip_; }
    // A clip whose file is missing or broken is one warning naming it, then
    // silence whenever it is played.
    void play(int priority) override;
    void stop() override;
    bool isPlaying() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }

    void setMusic(const AudioClip& track) override;
    const AudioClip& music() const override { return music_; }
    void setMusicEnabled(bool enabled) override;
    bool musicEnabled() const override { return musicEnabled_; }
    bool isMusicPlaying() const override;

private:
    static int watchWindow(void* self, SDL_Event* event);
    Mix_Chunk* chunk(const std::filesystem::path& folder, const std::string& name);
    void startMusic();

    std::filesystem::path folder_;
    std::filesystem::path musicFolder_;
    Log& log_;
    bool device_ = false;
    AudioClip clip_;
    bool enabled_ = true;
    AudioClip music_;
    bool musicEnabled_ = true;
    EffectChannels mixer_;
    // Null for a file that could not be read, so it is tried (and warned of)
    // once. Keyed by the file's path.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace engine
