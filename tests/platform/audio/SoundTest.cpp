/*
 * Plays generated sounds through SDL_mixer on a silent driver and checks decoding, offsets,
 * channel use, lifetime and the play log. The fixture gives each test a closed mixer, an empty log
 * and a clock that the test sets through now. Sounds can be made and played before Audio::open():
 * such plays are logged but occupy no channel. Results are read from Audio::playingCount(), from
 * Audio::log() or from the mixer's own chunks.
 */
#include "platform/audio/Sound.h"
#include "platform/assets/Texture.h"
#include "platform/audio/Audio.h"

#include "../support/Fixtures.h"
#include "../support/ToneOgg.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::AssetError;
using platform::Audio;
using platform::Sound;
using platform::SoundLogEntry;

// Audio keeps its device, log and time source globally, so they are reset on both sides of each
// test.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::close();
        Audio::clearLog();
        // The clock reads a member of this object, so TearDown() has to replace it before the
        // fixture is destroyed.
        Audio::setTimeSource([this] { return now; });
    }
    void TearDown() override {
        Audio::close();
        Audio::setTimeSource({});
        Audio::clearLog();
    }

    // Ten seconds: long enough to be still playing when a test looks.
    static std::shared_ptr<Sound> longSound(std::string key = "long") {
        return Sound::fromBytes(fixtures::wavBytes(22050, 1, 220500), std::move(key));
    }

    // Bytes left to play in the chunk of the one channel that plays, if any.
    static std::optional<Uint32> playingChunkLength() {
        // Passing -1 asks for the number of channels without changing it. The first playing
        // channel wins, so the answer is clear only while a single play is running.
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
            if (Mix_Playing(channel))
                return Mix_GetChunk(channel)->alen;
        return std::nullopt;
    }

    // As a member it is set before SetUp() runs, so a device opened in a test uses the dummy
    // driver unless the test names another.
    fixtures::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    double now = 0;
};

TEST_F(SoundTest, DecodesWavAndOggWithTheirLength) {
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        double lengthMs;
    };
    // The last argument of wavBytes() counts frames and not single samples: 4410 stereo frames at
    // 44100 Hz are 100 ms, not 50.
    const Case cases[] = {
        {"mono 22.05 kHz", fixtures::wavBytes(22050, 1, 22050), 1000},
        {"stereo 44.1 kHz", fixtures::wavBytes(44100, 2, 4410), 100},
        {"Ogg Vorbis", fixtures::fromBase64(fixtures::kToneOggBase64), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sound = Sound::fromBytes(c.bytes, "cue");
        EXPECT_EQ(sound->key(), "cue");
        EXPECT_NEAR(sound->lengthMs(), c.lengthMs, 1e-6);
    }
}

TEST_F(SoundTest, UndecodableBytesNameTheKey) {
    fixtures::Bytes truncated = fixtures::wavBytes(22050, 1, 100);
    // Thirty bytes end inside the usual 44-byte WAV header, so there is no complete format and
    // data to read.
    truncated.resize(30);
    fixtures::Bytes badOgg = fixtures::fromBase64(fixtures::kToneOggBase64);
    badOgg.resize(200);
    const fixtures::Bytes cases[] = {{},
                                     fixtures::bytesOf("hello, not a sound"),
                                     truncated,
                                     fixtures::bytesOf("OggS garbage"),
                                     badOgg};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        try {
            Sound::fromBytes(bytes, "Cashreg");
            ADD_FAILURE() << "decoded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("\"Cashreg\""), std::string::npos) << e.what();
        }
    }
}

TEST_F(SoundTest, LogsEveryPlayWithOffsetLoopsAndTime) {
    auto sound = longSound("Tom");
    ASSERT_TRUE(Audio::open());
    // The sound is ten seconds long, so a start at 10000 ms or beyond has nothing left to play,
    // yet it is still logged. A negative start is heard and logged with the value as given, and
    // zero loops still play.
    const struct {
        double startMs;
        int loops;
        bool heard;
    } cases[] = {{0, 1, true},      {1, 2, true},    {5000, 0, true},
                 {10000, 1, false}, {1e9, 3, false}, {-5, 1, true}};
    std::vector<SoundLogEntry> expected;
    int playing = 0;
    for (const auto& c : cases) {
        now += 10;
        sound->play(c.startMs, c.loops);
        expected.push_back({"Tom", c.startMs, c.loops, now});
        // Nothing is stopped between the cases, so the count builds up: 1, 2, 3, 3, 3, 4.
        playing += c.heard ? 1 : 0;
        EXPECT_EQ(Audio::playingCount(), playing) << c.startMs;
    }
    EXPECT_EQ(Audio::log(), expected);
}

TEST_F(SoundTest, StartsTheGivenMillisecondsIntoTheSound) {
    auto sound = longSound();
    ASSERT_TRUE(Audio::open());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&frequency, &format, &channels));
    // Size of one frame over all channels, in the format the device really opened with; 16-bit
    // stereo gives 4 bytes.
    const Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    sound->play(0);
    const auto whole = playingChunkLength();
    ASSERT_TRUE(whole);
    for (double startMs : {1.0, 2500.0, 2500.7}) {
        // Leaves the next play as the only one, so that playingChunkLength() cannot pick an older
        // channel.
        Audio::stopAll();
        sound->play(startMs, 2);
        const auto rest = playingChunkLength();
        ASSERT_TRUE(rest) << startMs;
        // The offset is rounded down to a whole frame, so the channels stay aligned. At 44100 Hz,
        // for example, 2500.7 ms is 110280.87 frames and 110280 are skipped.
        const auto skipped = static_cast<Uint32>(std::floor(startMs * frequency / 1000));
        EXPECT_EQ(*whole - *rest, skipped * frameBytes) << startMs;
    }
}

TEST_F(SoundTest, WithoutAMixerPlaysOnlyLogAndASoundMadeEarlierPlaysOnceOpen) {
    auto sound = longSound("early");
    sound->play(1, 1);
    EXPECT_EQ(Audio::playingCount(), 0);
    ASSERT_TRUE(Audio::open());
    ASSERT_TRUE(Audio::open()); // a second open is harmless
    sound->play();
    EXPECT_EQ(Audio::playingCount(), 1);
    Audio::close();
    sound->play();
    EXPECT_EQ(Audio::playingCount(), 0);
    ASSERT_TRUE(Audio::open()); // a new device: the sound converts again
    sound->play();
    EXPECT_EQ(Audio::playingCount(), 1);
    // Four plays, two of them without a device; opening and closing the mixer add no entries.
    EXPECT_EQ(Audio::log().size(), 4u);
}

TEST_F(SoundTest, ManyOverlappingPlaysAndStopAll) {
    auto a = longSound("a");
    auto b = longSound("b");
    ASSERT_TRUE(Audio::open());
    for (int i = 0; i < 25; ++i) {
        a->play(1);
        b->play(1);
    }
    EXPECT_EQ(Audio::playingCount(), 50); // more than the first 32 channels
    now = 77;
    Audio::stopAll();
    EXPECT_EQ(Audio::playingCount(), 0);
    // stopAll() writes an entry of its own, stamped with the current time, so the log shows where
    // playing was cut off.
    EXPECT_EQ(Audio::log().back(), (SoundLogEntry{"*stopAll*", 0, 0, 77}));
}

TEST_F(SoundTest, ASoundDestroyedWhilePlayingStopsItsChannels) {
    auto keep = longSound("keep");
    auto drop = longSound("drop");
    ASSERT_TRUE(Audio::open());
    keep->play();
    drop->play();
    drop->play(500);
    EXPECT_EQ(Audio::playingCount(), 3);
    // Drops the last reference. The mixer reads a chunk's memory while it plays, so both channels
    // of this sound must stop before that memory goes, and the other sound must play on.
    drop.reset();
    EXPECT_EQ(Audio::playingCount(), 1);
}

TEST_F(SoundTest, SoundsOfOneDecodePlayOneBufferUnderTheirKeysAndStopWithTheLastOfThem) {
    auto first = longSound("Vosk");
    auto second = first->withKey("BonusGame_Vosk");
    EXPECT_EQ(second->key(), "BonusGame_Vosk");
    EXPECT_DOUBLE_EQ(second->lengthMs(), first->lengthMs());
    ASSERT_TRUE(Audio::open());
    first->play();
    second->play();
    ASSERT_EQ(Audio::playingCount(), 2);
    std::vector<const Uint8*> buffers;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel))
            buffers.push_back(Mix_GetChunk(channel)->abuf);
    ASSERT_EQ(buffers.size(), 2u);
    // Both plays start at the beginning, so one shared buffer shows up as the same address.
    EXPECT_EQ(buffers[0], buffers[1]);
    EXPECT_EQ(Audio::log()[0].key, "Vosk");
    EXPECT_EQ(Audio::log()[1].key, "BonusGame_Vosk");
    first.reset();
    // The channel started through the first object keeps playing, because the second still holds
    // the buffer; only the last owner's end stops both.
    EXPECT_EQ(Audio::playingCount(), 2);
    second.reset();
    EXPECT_EQ(Audio::playingCount(), 0);
}

// No device is opened, as plays are logged without one. With five more plays than the limit, the
// entries stamped 0 to 4 fall out and the oldest one left is stamped 5.
TEST_F(SoundTest, TheLogKeepsTheLastEntries) {
    auto sound = longSound();
    const int extra = 5;
    for (int i = 0; i < static_cast<int>(Audio::kLogLimit) + extra; ++i) {
        now = i;
        sound->play(0, 1);
    }
    ASSERT_EQ(Audio::log().size(), Audio::kLogLimit);
    EXPECT_EQ(Audio::log().front().atMs, extra);
    EXPECT_EQ(Audio::log().back().atMs, Audio::kLogLimit + extra - 1);
}

TEST_F(SoundTest, FallsBackToTheSilentDriverWithOneLine) {
    // Overrides the fixture's dummy setting for this test, so the first attempt to open a device
    // has to fail.
    fixtures::ScopedEnv broken{"SDL_AUDIODRIVER", "no-such-driver"};
    testing::internal::CaptureStderr();
    const bool opened = Audio::open();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("silent"), std::string::npos) << said;
    // The fallback changes the environment variable itself, and SDL's own answer confirms which
    // driver is running.
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    auto sound = longSound();
    sound->play();
    EXPECT_EQ(Audio::playingCount(), 1);
}

TEST_F(SoundTest, TheSoundLibrariesAddNothingToOurLineWhenTheCardIsMissing) {
    // With a sound card this opens it and says nothing; without one, ALSA's own report of every
    // failed probe used to come before our line.
    fixtures::ScopedEnv alsa{"SDL_AUDIODRIVER", "alsa"};
    // The capture redirects the process's error stream, so it also catches what C libraries print
    // themselves, and it has to start before the device is opened.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Audio::open());
    const std::string said = testing::internal::GetCapturedStderr();
    // Zero lines is right with a sound card and one without, so the test holds on either kind of
    // machine.
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    if (!said.empty()) {
        EXPECT_TRUE(said.starts_with("tarvelin: no sound device")) << said;
    }
}

} // namespace
