#pragma once
// Small fixtures made in memory for the platform tests: PNG and WAV bytes, a scratch folder and
// a scoped environment variable.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

using Bytes = std::vector<unsigned char>;

// An SDL stream that appends everything written to it to a vector.
inline SDL_RWops* vectorWriter(Bytes& out) {
    SDL_RWops* rw = SDL_AllocRW();
    rw->hidden.unknown.data1 = &out;
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<Bytes*>(self->hidden.unknown.data1);
        const auto* p = static_cast<const unsigned char*>(data);
        bytes->insert(bytes->end(), p, p + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// PNG bytes of a w x h picture of one colour (0xAARRGGBB).
inline Bytes pngBytes(int width, int height, std::uint32_t argb = 0xFF336699) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(
        s, nullptr,
        SDL_MapRGBA(s->format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24));
    Bytes out;
    const int rc = IMG_SavePNG_RW(s, vectorWriter(out), 1);
    SDL_FreeSurface(s);
    if (rc != 0)
        throw std::runtime_error(std::string("cannot make a PNG: ") + IMG_GetError());
    return out;
}

inline void putLE(Bytes& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A 16-bit PCM WAV of `frames` frames of a quiet square wave.
inline Bytes wavBytes(int rate, int channels, std::uint32_t frames) {
    const std::uint32_t dataSize = frames * 2u * static_cast<std::uint32_t>(channels);
    Bytes out;
    auto tag = [&](const char* four) { out.insert(out.end(), four, four + 4); };
    tag("RIFF");
    putLE(out, 36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    putLE(out, 16, 4);
    putLE(out, 1, 2); // PCM
    putLE(out, static_cast<std::uint32_t>(channels), 2);
    putLE(out, static_cast<std::uint32_t>(rate), 4);
    putLE(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    putLE(out, static_cast<std::uint32_t>(channels * 2), 2);
    putLE(out, 16, 2);
    tag("data");
    putLE(out, dataSize, 4);
    for (std::uint32_t i = 0; i < frames * static_cast<std::uint32_t>(channels); ++i)
        putLE(out, (i / 40) % 2 ? 0x0400u : 0xFC00u, 2);
    return out;
}

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Bytes that outlive every loader and cache of the test binary, as embedded assets do.
inline std::span<const unsigned char> keep(Bytes bytes) {
    static std::vector<std::unique_ptr<Bytes>> kept;
    kept.push_back(std::make_unique<Bytes>(std::move(bytes)));
    return *kept.back();
}

inline std::span<const unsigned char> keep(std::string_view text) {
    return keep(bytesOf(text));
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvelin-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace fixtures
