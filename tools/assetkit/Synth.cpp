/*
 * Renders a score of notes into finished samples. Each layer of each note is added into one shared
 * buffer at twice the output rate, passing from oscillator, FM or noise source through filters and
 * formants to the envelope. The buffer is then halved in rate, given its echo, and scaled and
 * faded last, because overlapping notes and echo change the peak. Conversion to 16-bit samples and
 * from note names to frequencies stands apart from this chain.
 */
#include "Synth.h"

#include "Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace assetkit::synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kMinRelease = 0.003; // shorter releases click
constexpr double kSixtyDb = 0.001;
constexpr int kOversample = 2; // notes render at twice the rate, then a low-pass halves it

// The upper limit keeps the tangent in tune() away from its pole at half the sample rate. At 44100
// samples per second the cutoff stops at 19845 Hz.
double clampCutoff(double hz, int sampleRate) {
    return std::clamp(hz, 10.0, 0.45 * sampleRate);
}

// Topology-preserving state-variable filter: low, band and high outputs of one input.
class StateVariableFilter {
public:
    struct Out {
        double low, band, high;
    };
    // Coefficients are recomputed only when cutoff or q changes, while the integrator states carry
    // on, so a cutoff can sweep from sample to sample without a restart. The rate is not compared,
    // so one filter must stay at one rate. q must not be zero.
    Out step(double input, double cutoffHz, double q, int sampleRate) {
        if (cutoffHz != cutoff_ || q != q_)
            tune(cutoffHz, q, sampleRate);
        const double v3 = input - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // Trapezoidal integrator update: the new state is twice the output less the old state.
        // Both outputs must be computed from the old states first.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, input - k_ * v1 - v2};
    }

private:
    void tune(double cutoffHz, double q, int sampleRate) {
        cutoff_ = cutoffHz;
        q_ = q;
        // The tangent offsets the frequency warping of the bilinear transform, so the cutoff lands
        // where it was asked for.
        const double g =
            std::tan(std::numbers::pi * clampCutoff(cutoffHz, sampleRate) / sampleRate);
        k_ = 1 / q;
        a1_ = 1 / (1 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }

    double ic1_ = 0, ic2_ = 0;
    double cutoff_ = -1, q_ = -1;
    double k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
};

// Deterministic white noise in [-1, 1].
class Noise {
public:
    // A xorshift generator whose state is zero yields zero for good; adding 1 keeps seed 0 usable.
    // The multiplication spreads neighbouring seeds apart.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483647.5 - 1;
    }

private:
    std::uint32_t state_;
};

// Removes the step of a band-limited edge at phase t (0..1) for a phase step dt.
double polyBlep(double t, double dt) {
    // Just after the edge the correction climbs from -1 to 0, and just before it from 0 to 1. With
    // dt 0.1, phase 0.05 gives -0.25 and phase 0.95 gives 0.25; phases further than one step from
    // the edge stay untouched.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double oscillator(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * phase);
    case Wave::Triangle:
        // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It has corners but no jump, so it
        // needs no edge correction.
        return 1 - 4 * std::abs(phase - 0.5);
    case Wave::Saw:
        return 2 * phase - 1 - polyBlep(phase, dt);
    case Wave::Square:
        duty = 0.5;
        [[fallthrough]];
    case Wave::Pulse: {
        double v = phase < duty ? 1 : -1;
        v += polyBlep(phase, dt);
        // Shifts the phase so that the falling edge at duty lies at 0, then subtracts because this
        // edge goes down. At duty 0.25 and phase 0.25 the raw -1 becomes 0, the middle of the
        // jump. Adding 1 first keeps the argument of fmod positive.
        v -= polyBlep(std::fmod(phase + 1 - duty, 1.0), dt);
        return v;
    }
    case Wave::Noise:
        return 0; // handled by the caller
    }
    return 0;
}

// Renders one layer of one note into `out`, starting at sample `first`.
void renderLayer(const Layer& layer, const Note& note, int seed, int sampleRate,
                 std::vector<float>& out) {
    const double release = std::max(layer.envelope.release, kMinRelease);
    Envelope envelope = layer.envelope;
    envelope.release = release;
    // The layer sounds through its release as well; sweeps without a time of their own stretch
    // over this whole span.
    const double span = note.gate + release;
    const auto first =
        static_cast<long long>(std::llround((note.start + layer.delay) * sampleRate));
    const auto count = static_cast<long long>(std::ceil(span * sampleRate));
    const double detune = std::pow(2.0, layer.detuneCents / 1200);

    Noise noise{std::uint32_t(seed)};
    std::vector<StateVariableFilter> filters(layer.filters.size());
    std::vector<StateVariableFilter> formantFilters(layer.formants.from.size());
    double phase = 0, modPhase = 0;
    for (long long i = 0; i < count; ++i) {
        const long long index = first + i;
        // Samples before the start of the buffer are skipped without advancing the phase, but t
        // still counts from the start of the note.
        if (index < 0)
            continue;
        if (index >= static_cast<long long>(out.size()))
            break;
        const double t = double(i) / sampleRate;
        double hz = layer.pitch.at(t, span, note.frequency) * detune;
        if (layer.vibratoRate > 0)
            hz *=
                std::pow(2.0, layer.vibratoCents / 1200 * std::sin(kTwoPi * layer.vibratoRate * t));
        // Half a cycle per sample is the highest frequency the rate can carry, so faster pitches
        // are held there.
        const double dt = std::min(hz / sampleRate, 0.5);

        double v;
        if (layer.wave == Wave::Noise) {
            v = noise.next();
        } else if (layer.fmRatio > 0) {
            const double depth = layer.fmIndex.at(t, span, note.frequency);
            v = std::sin(kTwoPi * phase + depth * std::sin(kTwoPi * modPhase));
            modPhase = std::fmod(modPhase + dt * layer.fmRatio, 1.0);
        } else {
            v = oscillator(layer.wave, phase, dt, layer.duty);
        }
        phase += dt;
        phase -= std::floor(phase);

        for (std::size_t f = 0; f < filters.size(); ++f) {
            const Filter& spec = layer.filters[f];
            const auto o =
                filters[f].step(v, spec.cutoff.at(t, span, note.frequency), layer.q, sampleRate);
            // The band output peaks at q at its centre, so dividing by q brings the peak back to
            // 1. Filters run in series, each fed by the one before.
            v = spec.type == FilterType::LowPass    ? o.low
                : spec.type == FilterType::HighPass ? o.high
                                                    : o.band / layer.q;
        }
        // Formants run in parallel on the same input and are summed with weights 1, 0.6, 0.36 and
        // so on. Centres glide by equal ratios over the gate, so 400 to 800 Hz passes about 566
        // halfway, and then hold through the release. Deriving q from the bandwidth keeps the
        // width in Hz constant as the centre moves.
        if (!formantFilters.empty()) {
            double sum = 0, gain = 1;
            const double progress = std::min(t / std::max(note.gate, 1e-6), 1.0);
            for (std::size_t f = 0; f < formantFilters.size(); ++f) {
                const double centre =
                    layer.formants.from[f] *
                    std::pow(layer.formants.to[f] / layer.formants.from[f], progress);
                const double q = centre / layer.formants.bandwidth;
                sum += gain * formantFilters[f].step(v, centre, q, sampleRate).band / q;
                gain *= 0.6;
            }
            v = sum;
        }
        out[std::size_t(index)] +=
            float(v * layer.amp * note.velocity * envelope.level(t, note.gate));
    }
}

// Uses the same minimum release as renderLayer; the two must agree, or a computed length would cut
// off the last release.
double noteEnd(const Score& score, const Note& note) {
    double end = note.start;
    for (const Layer& layer : score.instruments[std::size_t(note.instrument)].layers)
        end = std::max(end, note.start + layer.delay + note.gate +
                                std::max(layer.envelope.release, kMinRelease));
    return end;
}

// Low-passes samples made at kOversample times the rate (windowed sinc, cut at 0.44 of the
// output rate, just under its Nyquist frequency) and keeps every kOversample-th.
std::vector<float> decimate(const std::vector<float>& input) {
    constexpr int kTaps = 95;
    constexpr double kCut = 0.44 / kOversample; // cycles per input sample
    std::array<double, kTaps> taps{};
    double sum = 0;
    for (int n = 0; n < kTaps; ++n) {
        const double m = n - (kTaps - 1) / 2.0;
        // At m = 0 the formula would divide zero by zero, so its limit is used.
        const double sinc =
            m == 0 ? 2 * kCut : std::sin(kTwoPi * kCut * m) / (std::numbers::pi * m);
        const double window = 0.42 - 0.5 * std::cos(kTwoPi * n / (kTaps - 1)) +
                              0.08 * std::cos(2 * kTwoPi * n / (kTaps - 1));
        taps[std::size_t(n)] = sinc * window;
        sum += taps[std::size_t(n)];
    }
    std::vector<float> out(input.size() / kOversample);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const long long centre = static_cast<long long>(i) * kOversample;
        double acc = 0;
        for (int n = 0; n < kTaps; ++n) {
            // The odd tap count puts the middle tap, number 47, right on the sample, so the filter
            // adds no delay. Inputs beyond either end count as silence.
            const long long at = centre + n - (kTaps - 1) / 2;
            if (at >= 0 && at < static_cast<long long>(input.size()))
                acc += taps[std::size_t(n)] * input[std::size_t(at)];
        }
        // Dividing by the sum of the taps gives a steady signal a gain of exactly 1, up to
        // rounding.
        out[i] = float(acc / sum);
    }
    return out;
}

void applyEcho(const Echo& echo, int sampleRate, std::vector<float>& samples) {
    const auto delay = std::size_t(std::llround(echo.delay * sampleRate));
    if (delay == 0 || echo.mix <= 0)
        return;
    // The repeats build up in a buffer of their own, so the input read here stays dry. With mix
    // 0.25 and feedback 0.3 the first repeat has gain 0.25 and the second 0.075.
    std::vector<float> wet(samples.size(), 0);
    for (std::size_t i = delay; i < samples.size(); ++i)
        wet[i] = samples[i - delay] + float(echo.feedback) * wet[i - delay];
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] += float(echo.mix) * wet[i];
}

void normaliseAndFade(const Score& score, std::vector<float>& samples) {
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest < 1e-6f)
        throw ToolError("the sound is silent");
    const float gain = float(score.peak) / loudest;
    const std::size_t n = samples.size();
    const auto fade = std::size_t(std::max(score.fadeOut, 0.003) * score.sampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        float level = gain;
        // Written as a sum because n - fade would wrap around when the fade is longer than the
        // sound. With a fade of 3 samples the last three get 3/4, 2/4 and 1/4 of the gain.
        if (i + fade >= n)
            level *= float(n - i) / float(fade + 1);
        samples[i] *= level;
    }
}

} // namespace

double Sweep::at(double t, double span, double noteHz) const {
    if (from == to)
        return relative ? from * noteHz : from;
    // A sweep without a time lasts the whole span. Halfway from 200 to 800 the exponential curve
    // gives 400 and the linear one 500; a zero or negative end falls back to linear, as the ratio
    // would have no use.
    const double duration = time > 0 ? time : span;
    const double progress = duration > 0 ? std::clamp(t / duration, 0.0, 1.0) : 1.0;
    double value;
    if (curve == Curve::Exponential && from > 0 && to > 0)
        value = from * std::pow(to / from, progress);
    else
        value = from + (to - from) * progress;
    return relative ? value * noteHz : value;
}

double Envelope::level(double t, double gate) const {
    auto held = [this](double time) {
        if (time < attack)
            return time / attack;
        if (decay <= 0)
            return sustain;
        // The decay time is how long the distance to the sustain level takes to shrink to a
        // thousandth: with sustain 0.5, the level at its end is 0.5005.
        return sustain + (1 - sustain) * std::pow(kSixtyDb, (time - attack) / decay);
    };
    if (t < gate)
        return held(t);
    const double fall = release > 0 ? std::pow(kSixtyDb, (t - gate) / release) : 0;
    // The release starts from the level reached at the gate, so a note let go during its attack
    // does not jump.
    return held(gate) * fall;
}

std::vector<float> render(const Score& score) {
    if (score.notes.empty())
        throw ToolError("the sound has no notes");
    double end = 0;
    for (const Note& note : score.notes) {
        if (note.instrument < 0 || note.instrument >= int(score.instruments.size()))
            throw ToolError("a note names no instrument");
        end = std::max(end, noteEnd(score, note));
    }
    // Counts the repeats until the echo has dropped by 60 dB: feedback 0.3 needs 6, which at a
    // delay of 0.15 adds 0.9 seconds. The floor of 0.05 avoids the logarithm of zero, and feedback
    // of 1 or more is left out because it does not die away.
    if (score.echo.mix > 0 && score.echo.delay > 0 && score.echo.feedback < 1)
        end += score.echo.delay *
               std::ceil(std::log(kSixtyDb) / std::log(std::max(score.echo.feedback, 0.05)));
    const double length = score.length > 0 ? score.length : end + score.tail;
    const int rate = score.sampleRate * kOversample;
    // Rounding up before doubling gives decimate an even count. A fixed score length may be
    // shorter than the notes; renderLayer stops at the buffer's end.
    std::vector<float> fine(std::size_t(std::ceil(length * score.sampleRate)) * kOversample, 0.0f);
    int seed = 1;
    // Each layer of each note takes the next seed, so noise differs between them yet repeats
    // exactly from run to run. Reordering notes changes the noise.
    for (const Note& note : score.notes)
        for (const Layer& layer : score.instruments[std::size_t(note.instrument)].layers)
            renderLayer(layer, note, seed++, rate, fine);
    std::vector<float> samples = decimate(fine);
    applyEcho(score.echo, score.sampleRate, samples);
    normaliseAndFade(score, samples);
    return samples;
}

std::vector<std::int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767, and 0.8 becomes 26214.
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return out;
}

double noteFrequency(std::string_view name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    auto bad = [&] { return ToolError("bad note name \"" + std::string(name) + "\""); };
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw bad();
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#' || name[i] == 'b')
        semitone += name[i++] == '#' ? 1 : -1;
    const std::string octaveText(name.substr(i));
    if (octaveText.empty() || octaveText.find_first_not_of("-0123456789") != std::string::npos)
        throw bad();
    // Octaves begin at C, and A4 is number 69 at 440 Hz. C5 gives 12 * 6 + 0 = 72, three semitones
    // higher, or about 523.25 Hz.
    const int midi = 12 * (std::stoi(octaveText) + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

} // namespace assetkit::synth
