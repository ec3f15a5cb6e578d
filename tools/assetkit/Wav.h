#pragma once
// 16-bit PCM mono WAV files, and writing sound files.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetkit {

// The bytes of a RIFF/WAVE file holding `samples` at `sampleRate` Hz, mono, 16 bits.
std::vector<std::uint8_t> wavBytes(const std::vector<std::int16_t>& samples, int sampleRate);
// Writes the bytes of a sound file to `file` (creating its folder). Throws ToolError naming the
// file.
void saveSound(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& file);

} // namespace assetkit
