#pragma once
// 16-bit PCM mono WAV files.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetkit {

// The bytes of a RIFF/WAVE file holding `samples` at `sampleRate` Hz, mono, 16 bits.
std::vector<std::uint8_t> wavBytes(const std::vector<std::int16_t>& samples, int sampleRate);
// Writes them to `file` (creating its folder). Throws ToolError naming the file.
void saveWav(const std::vector<std::int16_t>& samples, int sampleRate,
             const std::filesystem::path& file);

} // namespace assetkit
