#pragma once
// A small offline synthesizer for the game's sounds: notes played on instruments made of
// layers (an oscillator or noise, a pitch sweep, an ADSR envelope, filters with sweeping
// cutoffs, an optional formant bank for voice-like sounds and optional FM), mixed into one mono
// track with an optional echo, normalised to a peak level.

#include <cstdint>
#include <string_view>
#include <vector>

namespace assetkit::synth {

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise };
enum class Curve { Linear, Exponential };

// A value that moves from `from` to `to` over `time` seconds (the whole sounding span of the
// note when time is 0) and then stays. `relative` values are multiples of the note's frequency.
struct Sweep {
    double from = 1, to = 1;
    double time = 0;
    Curve curve = Curve::Exponential;
    bool relative = true;

    // The value `t` seconds into a note whose sounding span is `span` seconds, for a note of
    // frequency `noteHz`.
    double at(double t, double span, double noteHz) const;
};

// Attack (linear rise), decay (exponential fall to the sustain level, -60 dB after `decay`
// seconds), sustain while the note is held, and release (-60 dB after `release` seconds).
struct Envelope {
    double attack = 0.002, decay = 0.1, sustain = 1, release = 0.02;

    // The level `t` seconds after the note starts, for a note held `gate` seconds.
    double level(double t, double gate) const;
};

enum class FilterType { LowPass, HighPass, BandPass };

struct Filter {
    FilterType type = FilterType::LowPass;
    Sweep cutoff;
};

// Parallel band-pass filters whose centres move from `from` to `to` over the note: vowels.
struct Formants {
    std::vector<double> from, to; // Hz, the same count
    double bandwidth = 90;        // Hz
};

struct Layer {
    Wave wave = Wave::Sine;
    Sweep pitch;
    double duty = 0.5; // for Pulse
    double amp = 1;
    double delay = 0;        // seconds after the note's start
    double detuneCents = 0;  //
    double vibratoRate = 0;  // Hz
    double vibratoCents = 0; //
    double fmRatio = 0;      // modulator frequency / carrier frequency; 0: no FM
    Sweep fmIndex{0, 0, 0, Curve::Linear, false};
    double q = 0.707; // resonance of the layer's filters
    Envelope envelope;
    std::vector<Filter> filters; // in series
    Formants formants;           // none when empty
};

struct Instrument {
    std::vector<Layer> layers;
};

struct Note {
    int instrument = 0; // index into Score::instruments
    double start = 0;   // seconds
    double gate = 0.1;  // seconds held
    double frequency = 440;
    double velocity = 1;
};

struct Echo {
    double delay = 0, feedback = 0, mix = 0;
};

struct Score {
    int sampleRate = 22050;
    std::vector<Instrument> instruments;
    std::vector<Note> notes;
    double length = 0;  // seconds; 0: until the last note ends, plus the tail
    double tail = 0.02; // seconds of silence after the last note when length is 0
    double peak = 0.89; // loudest sample after normalising
    double fadeOut = 0; // seconds of linear fade at the end
    Echo echo;
};

// Renders the score into samples in [-1, 1]. Deterministic: the same score gives the same
// samples. Throws ToolError for an empty or silent score or a bad instrument index.
std::vector<float> render(const Score& score);

// The samples as 16-bit PCM.
std::vector<std::int16_t> toPcm16(const std::vector<float>& samples);

// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; throws ToolError.
double noteFrequency(std::string_view name);

} // namespace assetkit::synth
