// The sound recipes, the synthesizer and the WAV and Ogg Vorbis files of the build-time tools.

#include "assetkit/Synth.h"
#include "ToolErrors.h"
#include "assetkit/Image.h"
#include "assetkit/OggVorbis.h"
#include "assetkit/Recipe.h"
#include "assetkit/Wav.h"
#include "platform/audio/Sound.h"

#include <gtest/gtest.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using assetkit::ToolError;
using namespace assetkit::synth;

constexpr const char* kTone = "instrument t\n  layer sine env=0.001,0.1,1,0.01\nend\n";

Score parse(const std::string& text) {
    return parseRecipe(text, "test.sound");
}

// Gives 0 for an empty list.
float peakOf(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(Recipe, NoteNamesAreEqualTempered) {
    EXPECT_DOUBLE_EQ(noteFrequency("A4"), 440);
    EXPECT_NEAR(noteFrequency("C4"), 261.626, 1e-3);
    // Two names for the same pitch; the tolerance allows for rounding.
    EXPECT_NEAR(noteFrequency("F#4"), noteFrequency("Gb4"), 1e-9);
    // The minus sign belongs to the octave: five octaves below A4 is 440 / 32 = 13.75 Hz.
    EXPECT_NEAR(noteFrequency("A-1"), 13.75, 1e-9);
    for (const char* bad : {"H4", "A", "C#", "Cx4", ""})
        EXPECT_THROW(noteFrequency(bad), ToolError) << bad;
}

TEST(Recipe, SequencesDrumsAndPatternsPlaceTheirNotesInTime) {
    // A plain time is in seconds, and one ending in b is in beats.
    const Score score = parse(std::string(kTone) + R"(
tempo 120                              # a beat is half a second
seq t at=1 gate=0.5 : C4/1 -/1 E4+G4/2 F#4/0.5
drum t at=0 step=0.5 dur=0.1 : x.X | x
pattern p beats=2
  hit t at=1b note=A4
end
song at=2b : p p
play p at=10
)");
    std::vector<std::pair<double, double>> seq, drum, pattern; // start, gate or frequency
    // Sorts the notes by what sets them apart in this score: only the pattern plays 440 Hz, and of
    // the rest only the drums start before 1 s.
    for (const Note& n : score.notes) {
        if (n.frequency == 440)
            pattern.emplace_back(n.start, n.frequency);
        else if (n.start < 1)
            drum.emplace_back(n.start, n.velocity);
        else
            seq.emplace_back(n.start, n.gate);
    }
    // The gate is half of each note's length: C4 lasts one beat, 0.5 s, and sounds for 0.25 s. The
    // rest takes the second beat, so both notes of the chord start at 2 s.
    EXPECT_EQ(seq, (std::vector<std::pair<double, double>>{
                       {1.0, 0.25}, {2.0, 0.5}, {2.0, 0.5}, {3.0, 0.125}}));
    // A step of half a beat is 0.25 s. The dot is a silent step and the bar takes no time, so hits
    // fall on steps 0, 2 and 3; the capital X is the louder one.
    EXPECT_EQ(drum,
              (std::vector<std::pair<double, double>>{{0.0, 0.75}, {0.5, 1.0}, {0.75, 0.75}}));
    // The pattern is 2 beats or 1 s long, with its hit 0.5 s in. Played twice from beat 2, which
    // is 1 s, it hits at 1.5 and 2.5 s, and once more at 10 + 0.5 s.
    EXPECT_EQ(pattern,
              (std::vector<std::pair<double, double>>{{1.5, 440}, {2.5, 440}, {10.5, 440}}));
}

TEST(Recipe, ErrorsNameTheFileAndLine) {
    // A pattern that plays itself must end in an error and not in endless recursion. A range may
    // not mix a multiple such as x1 with a plain frequency.
    const std::vector<assettests::ToolErrorCase> cases = {
        {"rate 22050\nhit nobody at=0\n", "test.sound:2: no instrument \"nobody\""},
        {std::string(kTone) + "hit t at=0 volume=2\n", "test.sound:4: unknown setting \"volume\""},
        {"instrument t\n  layer sine wobble=3\nend\n", ":2: unknown layer setting \"wobble\""},
        {"instrument t\n  layer buzz\nend\n", ":2: unknown wave \"buzz\""},
        {"instrument t\n  layer sine env=1,2\nend\n", ":2: env takes 4 numbers"},
        {"instrument t\n  layer sine freq=x1>200\nend\n", ":2: \"x1>200\": both ends"},
        {"instrument t\n  layer sine\n", "\"t\" has no end"},
        {std::string(kTone) + "seq t : Q4/1\n", ":4: bad note name \"Q4\""},
        {std::string(kTone) + "song : missing\n", ":4: no pattern \"missing\""},
        {"pattern p beats=1\n  play p\nend\nplay p\n", "patterns nest too deeply"},
        {"rate 100\n", ":1: rate 8000 to 96000"},
        {"include no_such_file.inc\n", ":1: cannot open"},
    };
    assettests::expectToolErrors(cases, [](const std::string& text) { parse(text); });
}

TEST(Synth, RendersDeterministicallyToTheFixedLengthAndPeak) {
    // The instrument n brings in noise, filter, formants, vibrato and frequency modulation, so the
    // checks below cover more than a plain tone.
    const Score score = parse(std::string(kTone) + R"(
instrument n
  layer noise env=0.001,0.05,0,0.01 lp=3000>300 q=2
  layer saw freq=x1>x0.5 env=0.01,0.2,0.5,0.05 formants=300,2200>600,1800 vib=5,20
  layer sine fm=2,3>0 env=0.001,0.1,0,0.02
end
length 0.5
peak 0.5
hit t at=0 dur=0.1 note=A4
hit n at=0.2 dur=0.1 note=200
)");
    const std::vector<float> a = render(score);
    // 0.5 s at 22050 samples a second, the rate used when the recipe sets none.
    EXPECT_EQ(a.size(), 11025u);
    EXPECT_NEAR(peakOf(a), 0.5, 1e-6);
    // A second render must match sample for sample, so the noise may not depend on earlier calls.
    EXPECT_EQ(a, render(score));
    EXPECT_NEAR(a.back(), 0.0f, 1e-6); // faded out at the very end
}

TEST(Synth, LengthFollowsTheLastNoteAndEchoWhenNotFixed) {
    Score score = parse(std::string(kTone) + "tail 0.1\nhit t at=0.3 dur=0.2\n");
    // The note ends at 0.5 s, then come the release of 0.01 s and the tail of 0.1 s: 0.61 s in
    // all.
    EXPECT_NEAR(double(render(score).size()) / 22050, 0.3 + 0.2 + 0.01 + 0.1, 0.002);
    // With the echo the result must grow from 0.61 s to more than 1.1 s.
    score.echo = Echo{0.1, 0.5, 0.3};
    EXPECT_GT(render(score).size(), 22050u * 1.1);
}

TEST(Synth, AToneHasItsPitch) {
    const std::vector<float> s = render(parse(std::string(kTone) + "hit t at=0 dur=0.5 note=A4\n"));
    int crossings = 0; // upward zero crossings in the steady part
    // Starts 0.1 s in, past the attack, which also keeps i - 1 within the samples.
    for (std::size_t i = 2205; i < 2205 + 4410; ++i)
        crossings += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_NEAR(crossings, 88, 1); // 440 Hz over 0.2 s
}

TEST(Synth, SilenceOrNoNotesIsAnError) {
    EXPECT_THROW(render(parse(kTone)), ToolError);
    // A note of velocity 0 yields nothing but silence, which is refused just like a score without
    // notes.
    EXPECT_THROW(render(parse(std::string(kTone) + "hit t at=0 vel=0\n")), ToolError);
}

TEST(Wav, FilesCarryTheirSamplesAndDecodeThroughThePlatform) {
    const std::vector<std::int16_t> samples = toPcm16({0.0f, 1.0f, -1.0f, 2.0f, 0.5f});
    // Full scale is 32767 in both directions and 2.0 is clamped to it; 0.5 gives 16383.5, which
    // rounds to 16384.
    EXPECT_EQ(samples, (std::vector<std::int16_t>{0, 32767, -32767, 32767, 16384}));
    std::vector<std::int16_t> tone(2205, 1000);
    const std::vector<std::uint8_t> bytes = assetkit::wavBytes(tone, 22050);
    // A header of 44 bytes, then 2205 samples of 2 bytes.
    ASSERT_EQ(bytes.size(), 44u + 4410u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    const auto sound = platform::Sound::fromBytes(bytes, "tone");
    EXPECT_NEAR(sound->lengthMs(), 100, 0.1);
}

// Root mean square of samples [from, to) of either kind, on the scale of floats in [-1, 1].
template <class T> double rmsOf(const T* s, std::size_t from, std::size_t to, double scale) {
    // The range must not be empty, because the sum is divided by its length.
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(s[i]) * double(s[i]) / (scale * scale);
    return std::sqrt(sum / double(to - from));
}

TEST(OggVorbis, ATuneKeepsItsLengthPitchAndLoudnessThroughThePlatformsDecoder) {
    const std::vector<float> tone =
        render(parse(std::string(kTone) + "length 1.5\nhit t at=0 dur=1.4 note=A4\n"));
    ASSERT_EQ(tone.size(), 33075u);
    const std::vector<std::uint8_t> bytes = assetkit::oggVorbisBytes(tone, 22050, 0.4f);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
    EXPECT_LT(bytes.size(), tone.size() * 2 / 5); // a fifth of the 16-bit PCM at most
    // Encoding the same samples again must give the same bytes, down to the serial number in the
    // Ogg pages.
    EXPECT_EQ(bytes, assetkit::oggVorbisBytes(tone, 22050, 0.4f));

    int channels = 0, rate = 0;
    // Stays null when decoding fails, which the assertion below catches before any sample is read.
    short* pcm = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &pcm);
    ASSERT_NE(pcm, nullptr);
    // Vorbis works in whole blocks, so the padding of the last one must not show up in the length.
    EXPECT_EQ(frames, int(tone.size()));
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    int crossings = 0;
    // One second from 0.2 s on, so the count of upward crossings is the frequency itself.
    for (std::size_t i = 4410; i < 4410 + 22050; ++i)
        crossings += pcm[i - 1] < 0 && pcm[i] >= 0;
    EXPECT_NEAR(crossings, 440, 1);
    const double original = rmsOf(tone.data(), 4410, 26460, 1.0);
    // Vorbis is lossy, so the loudness is compared with a tolerance of 3 percent, over the same
    // second on both sides.
    EXPECT_NEAR(rmsOf(pcm, 4410, 26460, 32768.0), original, original * 0.03);
    // The decoder allocated this buffer with malloc and leaves it to the caller to free.
    std::free(pcm);

    EXPECT_DOUBLE_EQ(platform::Sound::fromBytes(bytes, "Vosk")->lengthMs(), 1500.0);
}

TEST(OggVorbis, NothingToEncodeOrASetupTheEncoderRefusesIsAnError) {
    assettests::expectToolError([] { assetkit::oggVorbisBytes({}, 22050, 0.4f); }, "no samples");
    assettests::expectToolError(
        [] {
            // Vorbis quality goes down to -0.1, so the encoder refuses -1; the message must give
            // both rate and quality.
            assetkit::oggVorbisBytes({0.5f, -0.5f}, 22050, -1.0f);
        },
        "at 22050 Hz of quality -1");
    assettests::expectToolError(
        [] {
            assetkit::oggVorbisBytes({0.5f, -0.5f}, 0, 0.4f);
        },
        "at 0 Hz");
}

} // namespace
