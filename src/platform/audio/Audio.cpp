#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace platform {

namespace {

struct AudioState {
    bool open = false;
    unsigned generation = 0;
    std::vector<SoundLogEntry> log;
    std::function<double()> now;
};

// Never destroyed: sounds held in static caches still ask for it while the program exits.
AudioState& state() {
    static AudioState* s = new AudioState;
    return *s;
}

double steadyMs() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The formats tried in turn: CD rate first, then half of it; stereo before mono.
constexpr struct {
    int frequency;
    int channels;
} kFormats[] = {{44100, 2}, {22050, 2}, {44100, 1}, {22050, 1}};

// ALSA reports each failed probe of a missing sound card on stderr itself, a page of lines for
// every format tried. Its error handler is silenced while a device is looked for and restored
// after. The library is the one SDL's ALSA driver loads (by the same name), kept loaded here;
// without it there is nothing to silence.
class QuietAlsa {
public:
    QuietAlsa() { setHandler(&quiet); }
    ~QuietAlsa() { setHandler(nullptr); } // ALSA's own handler again
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static void quiet(const char*, int, const char*, int, const char*, ...) {}
    static void setHandler(Handler handler) {
        using SetHandler = int (*)(Handler);
        static const SetHandler set = [] {
            void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
            return alsa ? reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))
                        : nullptr;
        }();
        if (set)
            set(handler);
    }
};

// Starts the audio subsystem on the current driver and opens the mixer in the first format the
// device takes. On failure leaves the subsystem as it found it and returns false.
bool startMixer() {
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    for (const auto& f : kFormats)
        if (Mix_OpenAudio(f.frequency, AUDIO_S16SYS, f.channels, 1024) == 0)
            return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// Switches SDL to the silent driver. The subsystem may still be up when the application
// initialised it too; then its driver is replaced directly.
bool startSilentMixer() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") != 0)
            return false;
    }
    return startMixer();
}

} // namespace

bool Audio::open() {
    AudioState& s = state();
    if (s.open)
        return true;
    if (!startMixer()) {
        const std::string reason = SDL_GetError();
        if (!startSilentMixer()) {
            std::fprintf(stderr, "tarvelin: no sound device (%s); the game runs without sound\n",
                         reason.c_str());
            return false;
        }
        std::fprintf(stderr, "tarvelin: no sound device (%s); the game runs silently\n",
                     reason.c_str());
    }
    Mix_AllocateChannels(kMinChannels);
    s.open = true;
    ++s.generation;
    return true;
}

void Audio::close() {
    AudioState& s = state();
    if (!s.open)
        return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
}

bool Audio::isOpen() {
    return state().open;
}

void Audio::stopAll() {
    record("*stopAll*", 0, 0);
    if (state().open)
        Mix_HaltChannel(-1);
}

int Audio::playingCount() {
    return state().open ? Mix_Playing(-1) : 0;
}

const std::vector<SoundLogEntry>& Audio::log() {
    return state().log;
}

void Audio::clearLog() {
    state().log.clear();
}

void Audio::setTimeSource(std::function<double()> now) {
    state().now = std::move(now);
}

void Audio::record(std::string key, double startMs, int loops) {
    AudioState& s = state();
    const double at = s.now ? s.now() : steadyMs();
    if (s.log.size() >= kLogLimit)
        s.log.erase(s.log.begin(), s.log.begin() + (s.log.size() - kLogLimit + 1));
    s.log.push_back({std::move(key), startMs, loops, at});
}

unsigned Audio::generation() {
    return state().generation;
}

int Audio::playChunk(Mix_Chunk* chunk, int repeats) {
    int channel = Mix_PlayChannel(-1, chunk, repeats);
    const int allocated = Mix_AllocateChannels(-1);
    if (channel < 0 && allocated < kMaxChannels) {
        Mix_AllocateChannels(std::min(2 * allocated, kMaxChannels));
        channel = Mix_PlayChannel(-1, chunk, repeats);
    }
    return channel;
}

} // namespace platform
