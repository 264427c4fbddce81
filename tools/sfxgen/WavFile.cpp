/*
 * Turns a signal into the bytes of a WAV file in memory, then puts bytes on disk in two steps: a
 * full write to a temporary file, and a rename over the target only once that write has succeeded.
 */
#include "tools/sfxgen/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace {

constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;

// WAV numbers are little-endian; shifting gives that order on any host.
void putU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

std::string encodeWav(const Signal& signal) {
    const auto dataSize = static_cast<std::uint32_t>(signal.size() * kBlockAlign);
    std::string out;
    out.reserve(44 + dataSize);
    out += "RIFF";
    // This size leaves out its own field and the tag before it: 4 bytes for WAVE, 24 for the
    // format chunk and 8 for the data chunk's header make 36.
    putU32(out, 36 + dataSize);
    out += "WAVE";
    out += "fmt ";
    putU32(out, 16);
    putU16(out, 1);  // integer PCM
    putU16(out, kChannels);
    putU32(out, kSampleRate);
    putU32(out, kSampleRate * kBlockAlign);
    putU16(out, kBlockAlign);
    putU16(out, kBitsPerSample);
    out += "data";
    putU32(out, dataSize);
    for (double sample : signal) {
        // Clamping comes first, so the scaled value always fits 16 bits; -1.0 becomes -32767.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0));
        putU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

std::string writeFileReplacing(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path temporary = path;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + temporary.string();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a late failure shows in the check below,
        // before the rename.
        out.close();
        if (!out) {
            std::error_code ignored;
            // A failed removal is ignored, so the caller hears of the write error.
            std::filesystem::remove(temporary, ignored);
            return "writing " + temporary.string() + " failed";
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return "cannot replace " + path.string() + ": " + error.message();
    }
    return {};
}
