#pragma once
// One sound, decoded from WAV or Ogg Vorbis bytes when it is made (no device needed), and
// converted to the device's format on its first play after each Audio::open. Sounds made with
// withKey share those samples and their converted copy.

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

    // Another sound of the same samples (nothing is decoded or converted again) under `key`.
    std::shared_ptr<Sound> withKey(std::string key) const;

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
    // The decoded samples and their copy for the device; the channels that play them stop when
    // the last sound sharing them goes.
    struct Samples;
    Sound() = default;

    std::string key_;
    std::shared_ptr<Samples> samples_;
};

using SoundPtr = std::shared_ptr<Sound>;

} // namespace platform
