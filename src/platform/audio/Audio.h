#pragma once
// The sound device, shared by every Sound. Opening never fails the game: without a usable device
// it falls back to SDL's silent "dummy" driver. Every play and stopAll is also written to a
// small log that tests read.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

struct SoundLogEntry {
    std::string key; // the sound's key, or "*stopAll*"
    double startMs;  // start offset asked for
    int loops;       // loop count asked for
    double atMs;     // time of the call, from the time source
    bool operator==(const SoundLogEntry&) const = default;
};

class Audio {
public:
    Audio() = delete;

    // Opens the mixer (stereo or mono, 44.1 or 22.05 kHz, at least 32 channels). When no device
    // opens, reinitialises audio on the dummy driver and says so in one line on stderr (ALSA's
    // own reports of the failed probes are silenced). Returns
    // true when a device (real or dummy) is open. Calling it again while open does nothing.
    static bool open();
    // Stops every sound and closes the mixer. Sounds stay valid and play again after open().
    static void close();
    // True while a device is open.
    static bool isOpen();
    // Stops every playing sound (logged as "*stopAll*").
    static void stopAll();
    // Number of channels currently playing.
    static int playingCount();

    // The last plays and stopAll calls, oldest first (at most kLogLimit entries).
    static const std::vector<SoundLogEntry>& log();
    static void clearLog();
    // Where atMs comes from (milliseconds); an empty function restores the default steady clock.
    static void setTimeSource(std::function<double()> now);

    static constexpr std::size_t kLogLimit = 10'000;
    static constexpr int kMinChannels = 32;
    static constexpr int kMaxChannels = 256;

private:
    friend class Sound;
    // Adds a call to the log, dropping the oldest entry past kLogLimit.
    static void record(std::string key, double startMs, int loops);
    // Changes whenever a device opens, so that buffers converted for an earlier device are
    // rebuilt.
    static unsigned generation();
    // Plays a chunk on a free channel with `repeats` extra rounds, adding channels (up to
    // kMaxChannels) when all are busy. Returns the channel or -1.
    static int playChunk(Mix_Chunk* chunk, int repeats);
};

} // namespace platform
