// 16-bit mono PCM WAV files: the bytes of one, and writing them safely.
#pragma once

#include <filesystem>
#include <string>

#include "tools/sfxgen/Signal.h"

// A complete RIFF/WAVE file at kSampleRate. Samples are clamped to [-1, 1]
// and rounded to the nearest 16-bit step (1.0 -> 32767).
std::string encodeWav(const Signal& signal);

// Writes through a temporary file next to `path` and renames it into place,
// so a failed write never leaves a damaged file behind. Returns an empty
// string on success, otherwise what went wrong.
std::string writeFileReplacing(const std::filesystem::path& path, const std::string& bytes);
