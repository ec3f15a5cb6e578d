/*
 * Packs 16-bit samples into a mono WAV image in memory and, as a separate step, puts finished
 * sound bytes on disk.
 */
#include "Wav.h"

#include "Image.h"

#include <fstream>

namespace assetkit {

namespace {

// Writes little-endian fields into a buffer of known size.
class Writer {
public:
    // Keeps a reference and never grows the buffer, so the vector must already be large enough for
    // every field.
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    Writer& u16(std::uint32_t v) {
        out_[at_++] = std::uint8_t(v);
        out_[at_++] = std::uint8_t(v >> 8);
        return *this;
    }
    // Low half first: 88200 (0x00015888) becomes bytes 88 58 01 00.
    Writer& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Writer& tag(const char (&name)[5]) {
        for (int i = 0; i < 4; ++i)
            out_[at_++] = std::uint8_t(name[i]);
        return *this;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t at_ = 0;
};

} // namespace

std::vector<std::uint8_t> wavBytes(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    const auto rate = std::uint32_t(sampleRate);
    // 44 header bytes: 12 for RIFF/WAVE, 24 for the fmt chunk, 8 for the data chunk's tag and
    // size.
    std::vector<std::uint8_t> out(44 + std::size_t(dataBytes));
    Writer w(out);
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36; 100 samples give
    // 236.
    w.tag("RIFF").u32(36 + dataBytes).tag("WAVE");
    w.tag("fmt ").u32(16).u16(1).u16(1).u32(rate).u32(rate * 2).u16(2).u16(16); // PCM mono 16-bit
    w.tag("data").u32(dataBytes);
    for (std::int16_t s : samples)
        w.u16(std::uint16_t(s));
    return out;
}

void saveSound(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& file) {
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also ends up here, because the stream stays failed through the write.
    if (!out)
        throw ToolError(file.string() + ": cannot write the sound");
}

} // namespace assetkit
