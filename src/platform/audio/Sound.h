#pragma once
// One sound, decoded from WAV or Ogg Vorbis bytes when it is made (no device needed), and
// converted to the device's format on its first play after each Audio::open.

#include <SDL.h>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

class Sound {
public:
    // Decodes WAV or Ogg Vorbis bytes. Throws AssetError naming `key` when they do not decode.
    static std::shared_ptr<Sound> fromBytes(std::span<const unsigned char> bytes, std::string key);

    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Plays on a free channel from startMs into the sound, heard `loops` times (0 and 1: once);
    // each repeat starts again at startMs. An offset at or past the end plays nothing. Every call
    // is logged, also when no device is open (then nothing is heard).
    void play(double startMs = 0, int loops = 1);
    // Duration in milliseconds.
    double lengthMs() const;
    const std::string& key() const { return key_; }

private:
    struct DeviceCopy;
    Sound() = default;
    // The samples in the open device's format, converted on first need; nullptr on failure.
    DeviceCopy* deviceCopy();
    // A chunk that plays the device copy from byte `offset` on.
    Mix_Chunk* chunkFrom(DeviceCopy& copy, std::size_t offset);
    // Stops the channels that play one of this sound's chunks.
    void haltOwnChannels();

    std::string key_;
    SDL_AudioSpec spec_{};       // format of samples_
    std::vector<Uint8> samples_; // decoded, in the source's own format
    std::unique_ptr<DeviceCopy> device_;
};

using SoundPtr = std::shared_ptr<Sound>;

} // namespace platform
