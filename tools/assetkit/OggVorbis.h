#pragma once
// Ogg Vorbis encoding of mono sounds (libvorbisenc), for the long tunes that would weigh too
// much as PCM.

#include <cstdint>
#include <vector>

namespace assetkit {

// The bytes of an Ogg Vorbis file of `samples` (in [-1, 1]) at `sampleRate` Hz, mono, in
// variable bit rate of `quality` (-0.1 smallest to 1 best). The same samples always give the
// same bytes. Throws ToolError when there is nothing to encode or the encoder refuses the setup.
std::vector<std::uint8_t> oggVorbisBytes(const std::vector<float>& samples, int sampleRate,
                                         float quality);

} // namespace assetkit
