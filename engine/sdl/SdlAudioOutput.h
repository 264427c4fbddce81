// Sound through SDL_mixer on one channel: a new effect cuts the one playing.
// Clips are the files <sound folder>/<clip name>.wav, read once and kept.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/services/AudioOutput.h"

struct Mix_Chunk;

namespace engine {

class Log;

class SdlAudioOutput final : public AudioOutput {
public:
    // Opens the default audio device. Without one the output logs one warning
    // and stays silent; the game plays on. The log must outlive the output.
    SdlAudioOutput(std::filesystem::path soundFolder, Log& log);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool hasDevice() const { return device_; }

    void setClip(const AudioClip& clip) override { clip_ = clip; }
    const AudioClip& clip() const override { return clip_; }
    // A clip whose file is missing or broken is one warning naming it, then
    // silence whenever it is played.
    void play() override;
    void stop() override;
    bool isPlaying() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }

private:
    Mix_Chunk* chunk(const std::string& name);

    std::filesystem::path folder_;
    Log& log_;
    bool device_ = false;
    AudioClip clip_;
    bool enabled_ = true;
    // Null for a clip that could not be read, so it is tried (and warned of)
    // once.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace engine
