/*
 * Turns WAV or Ogg Vorbis bytes into samples in their own format, then plays them through
 * SDL_mixer from a copy converted to the open device's format. Decoding needs no device. The
 * converted copy is made on first play and remade when Audio::generation() has changed since.
 * Sounds made by withKey point at the same Samples, and so share that copy and its chunks. A chunk
 * is only a view into the copy's bytes, so channels must stop before those bytes are freed, which
 * the Samples destructor sees to.
 */
#include "platform/audio/Sound.h"

#include "platform/assets/AssetError.h"
#include "platform/audio/Audio.h"

#include <SDL_mixer.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

// Valid for one generation of the device only. The chunks point into data, so data must not be
// resized or replaced once a chunk exists.
struct Sound::DeviceCopy {
    unsigned generation = 0;
    int frequency = 0;
    std::size_t frameBytes = 0;
    std::vector<Uint8> data;
    std::map<std::size_t, std::unique_ptr<Mix_Chunk>> chunks; // by start offset in bytes
};

struct Sound::Samples {
    std::string key;         // of the sound first made, for messages
    SDL_AudioSpec spec{};    // format of data
    std::vector<Uint8> data; // decoded, in the source's own format
    std::unique_ptr<DeviceCopy> device;

    Samples() = default;
    Samples(const Samples&) = delete;
    Samples& operator=(const Samples&) = delete;
    // The body runs before the members are destroyed, so the channels let go of the chunks while
    // chunks and bytes still exist.
    ~Samples() { haltChannels(); }

    // The samples in the open device's format, converted on first need; nullptr on failure.
    DeviceCopy* deviceCopy();
    // A chunk that plays the device copy from byte `offset` on.
    static Mix_Chunk* chunkFrom(DeviceCopy& copy, std::size_t offset);
    // Stops the channels that play one of these samples' chunks.
    void haltChannels();
};

namespace {

[[noreturn]] void fail(const std::string& key, const std::string& what) {
    throw AssetError("sound \"" + key + "\": " + what);
}

// The length is checked first, so input shorter than the magic gives false instead of a read past
// the end.
bool startsWith(std::span<const unsigned char> bytes, std::size_t at, const char* magic) {
    const std::size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

// One frame is a sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes.
std::size_t frameBytes(SDL_AudioFormat format, int channels) {
    return static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8) *
           static_cast<std::size_t>(channels);
}

void decodeWav(std::span<const unsigned char> bytes, const std::string& key, SDL_AudioSpec& spec,
               std::vector<Uint8>& out) {
    // The narrowing to int holds because fromBytes has already refused anything above INT_MAX.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure too, so there is nothing to release before throwing.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        fail(key, std::string("cannot decode WAV (") + SDL_GetError() + ")");
    out.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
}

void decodeOgg(std::span<const unsigned char> bytes, const std::string& key, SDL_AudioSpec& spec,
               std::vector<Uint8>& out) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &channels, &rate, &pcm);
    // fail() throws, so the buffer has to be freed before it; free accepts the null left when
    // nothing was decoded.
    if (frames < 0 || channels < 1 || rate < 1) {
        std::free(pcm);
        fail(key, "cannot decode Ogg Vorbis");
    }
    // The decoder counts frames, not single samples: 1000 stereo frames are 1000 * 4 = 4000 bytes.
    const std::size_t size = static_cast<std::size_t>(frames) * frameBytes(AUDIO_S16SYS, channels);
    out.assign(reinterpret_cast<const Uint8*>(pcm), reinterpret_cast<const Uint8*>(pcm) + size);
    std::free(pcm);
    spec.format = AUDIO_S16SYS;
    spec.channels = static_cast<Uint8>(channels);
    spec.freq = rate;
}

// Converts samples to the open device's format; false when SDL cannot.
bool convert(const SDL_AudioSpec& from, const std::vector<Uint8>& samples, int frequency,
             Uint16 format, int channels, std::vector<Uint8>& out) {
    SDL_AudioStream* stream = SDL_NewAudioStream(from.format, from.channels, from.freq, format,
                                                 static_cast<Uint8>(channels), frequency);
    if (!stream)
        return false;
    bool ok = samples.empty() ||
              SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size())) == 0;
    // Flushing makes the stream hand out the tail it holds back for resampling; without it the end
    // of the sound would be missing. Only then is the available size final.
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        ok = out.empty() || SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size())) ==
                                static_cast<int>(out.size());
    }
    SDL_FreeAudioStream(stream);
    return ok;
}

} // namespace

// Picks the decoder by the leading bytes, not by the key. In a WAV, "WAVE" stands at byte 8
// because a four-byte size follows "RIFF". Every failure throws before a Sound exists, so a
// returned sound always has samples.
std::shared_ptr<Sound> Sound::fromBytes(std::span<const unsigned char> bytes, std::string key) {
    if (bytes.empty())
        fail(key, "no data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        fail(key, "too large");
    auto samples = std::make_shared<Samples>();
    if (startsWith(bytes, 0, "OggS"))
        decodeOgg(bytes, key, samples->spec, samples->data);
    else if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE"))
        decodeWav(bytes, key, samples->spec, samples->data);
    else
        fail(key, "neither WAV nor Ogg Vorbis");
    samples->key = key;
    // The constructor is private, which std::make_shared could not reach.
    auto sound = std::shared_ptr<Sound>(new Sound());
    sound->samples_ = std::move(samples);
    sound->key_ = std::move(key);
    return sound;
}

// Copies only the pointer to the samples. Dropping one of the sharing sounds therefore leaves its
// playback running as long as another remains.
std::shared_ptr<Sound> Sound::withKey(std::string key) const {
    auto sound = std::shared_ptr<Sound>(new Sound());
    sound->samples_ = samples_;
    sound->key_ = std::move(key);
    return sound;
}

Sound::~Sound() = default;

// Measured on the source samples, so it works without a device: 176400 bytes of 16-bit stereo at
// 44100 Hz are 44100 frames, or 1000 ms.
double Sound::lengthMs() const {
    const SDL_AudioSpec& spec = samples_->spec;
    const std::size_t frames = samples_->data.size() / frameBytes(spec.format, spec.channels);
    return static_cast<double>(frames) * 1000.0 / spec.freq;
}

void Sound::play(double startMs, int loops) {
    Audio::record(key_, startMs, loops);
    if (!Audio::isOpen())
        return;
    DeviceCopy* copy = samples_->deviceCopy();
    if (!copy)
        return;
    // NaN needs its own test because it would pass the end check below and then be cast to an
    // integer.
    const double ms = std::isnan(startMs) || startMs < 0 ? 0.0 : startMs;
    // Rounding down to a whole frame keeps the channels aligned: 250 ms at 44100 Hz is frame
    // 11025, which at 4 bytes a frame is offset 44100.
    const double frame = std::floor(ms * copy->frequency / 1000.0);
    const std::size_t frames = copy->data.size() / copy->frameBytes;
    // Compared as doubles before the cast, so a huge or infinite start returns here instead of
    // overflowing size_t. An empty sound returns here too, since 0 >= 0.
    if (frame >= static_cast<double>(frames))
        return;
    const std::size_t offset = static_cast<std::size_t>(frame) * copy->frameBytes;
    // The mixer is given the repeats after the first hearing: loops 3 passes 2, while 0, 1 and
    // negative values pass 0.
    Audio::playChunk(Samples::chunkFrom(*copy, offset), loops > 1 ? loops - 1 : 0);
}

// Reuses the copy while the generation matches. A new one replaces it only after converting
// successfully, so a failure leaves device as it was and the next play tries again. Replacing it
// frees the old chunks, so callers should not keep the pointer.
Sound::DeviceCopy* Sound::Samples::deviceCopy() {
    if (device && device->generation == Audio::generation())
        return device.get();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels))
        return nullptr;
    auto copy = std::make_unique<DeviceCopy>();
    // A chunk stores its length as Uint32, hence the upper limit.
    if (!convert(spec, data, frequency, format, channels, copy->data) ||
        copy->data.size() > UINT32_MAX) {
        std::fprintf(stderr, "tarvelin: sound \"%s\" cannot be converted for the device (%s)\n",
                     key.c_str(), SDL_GetError());
        return nullptr;
    }
    copy->generation = Audio::generation();
    copy->frequency = frequency;
    copy->frameBytes = frameBytes(format, channels);
    device = std::move(copy);
    return device.get();
}

// Keeps one chunk per start offset and reuses it on later plays. The offset must lie on a frame
// boundary inside the data, as play() ensures. With 1000 bytes and offset 400 the chunk covers the
// last 600, so its repeats start at 400 as well.
Mix_Chunk* Sound::Samples::chunkFrom(DeviceCopy& copy, std::size_t offset) {
    std::unique_ptr<Mix_Chunk>& chunk = copy.chunks[offset];
    if (!chunk) {
        chunk = std::make_unique<Mix_Chunk>();
        // Marks the buffer as not owned by the chunk; the bytes belong to the DeviceCopy.
        chunk->allocated = 0;
        chunk->abuf = copy.data.data() + offset;
        chunk->alen = static_cast<Uint32>(copy.data.size() - offset);
        chunk->volume = MIX_MAX_VOLUME;
    }
    return chunk.get();
}

void Sound::Samples::haltChannels() {
    // Chunks of another generation were handed only to an earlier opening, so there is nothing to
    // stop in the present one.
    if (!Audio::isOpen() || !device || device->generation != Audio::generation())
        return;
    // An argument of -1 changes nothing and returns the current number of channels.
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        // Mix_GetChunk also reports the last chunk of a channel that has finished, so idle
        // channels are passed over first.
        if (!Mix_Playing(channel))
            continue;
        const Mix_Chunk* playing = Mix_GetChunk(channel);
        for (const auto& [offset, chunk] : device->chunks)
            if (chunk.get() == playing)
                Mix_HaltChannel(channel);
    }
}

} // namespace platform
