// The two bonus screens on the real Game, on the virtual clock: the tiles, the cursor's hops,
// its stop on a touch or at its drawn end, the prize clip and text, the sounds, and the
// hand-back that pays the prize into the game screen that opened the bonus, once.
#include "support/GameHarness.h"

#include "platform/display/Sprite3D.h"
#include "platform/time/Clock.h"
#include "screenchange/NavigationEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <memory>
#include <string>
#include <vector>

namespace platform {
void PrintTo(const SoundLogEntry& e, std::ostream* os) {
    *os << std::setprecision(12) << e.key << " (" << e.startMs << ", " << e.loops << ") at "
        << e.atMs;
}
} // namespace platform

namespace {

using harness::GameHarness;
using platform::SoundLogEntry;
using platform::TouchPhase;
using screen::BonusScreen;
using screenchange::NavigationEvent;

constexpr double kFrameMs = platform::Clock::DEFAULT_FRAME_MS;
constexpr double kHair = 1e-9;

// What tells the two screens apart, as a player and the game screens see it.
struct Twin {
    const char* name;
    bool fromTopGame;
    const char* openId;
    const char* handBackId;
    const char* music;
    int mostTicks;
    float prizeTextDx;
    int jingles;
    double jingleStartMs;
    int jingleLoops;
};

void PrintTo(const Twin& twin, std::ostream* os) {
    *os << twin.name;
}

const Twin kTwins[] = {
    {"BonusGame", false, "playBonus", "playoff2", "BonusGame_Vosk", 32, 35, 1, 0, 0},
    {"BonusGame2", true, "playBonus2", "playoff4", "Vosk", 34, 30, 5, 1, 1},
};

struct Point {
    float x, y;
};

// Top-left corner of the cursor on position i (0 to 14, row order).
Point cursorAt(int i) {
    i %= 15;
    return {50.0f + 245.0f * float(i % 5), 150.0f + 240.0f * float(i / 5)};
}

// The times rounded to the microsecond: sums of frame lengths leave a trace in the last bits.
std::vector<SoundLogEntry> toTheMicrosecond(std::vector<SoundLogEntry> entries) {
    for (auto& entry : entries) {
        entry.atMs = std::round(entry.atMs * 1000) / 1000;
    }
    return entries;
}

// Time of hop k (from 1) after the entry.
double hopAt(int k, bool firstEntry) {
    return (firstEntry ? 2500 : 100) + 1000.0 * (k - 1);
}

class BonusRun : public ::testing::TestWithParam<Twin> {
protected:
    void SetUp() override { restart(); }

    // A fresh game, loaded, with no bonus run behind it.
    void restart() {
        game_.reset();
        game_ = std::make_unique<GameHarness>();
        game_->finishLoading();
        entries_ = 0;
        handBacks.clear();
        // The ids that the bonus screens send, as the screen manager receives them.
        game_->game().addEventListener(NavigationEvent::CHANGE_SCREEN, [this](auto& event) {
            if (event.target() == game_->game().screenBonusGame.get() ||
                event.target() == game_->game().screenBonusGame2.get()) {
                handBacks.push_back(static_cast<NavigationEvent&>(event).id());
            }
        });
    }
    GameHarness& h() { return *game_; }
    const GameHarness& h() const { return *game_; }
    bool firstEntry() const { return entries_ == 1; }

    const Twin& twin() const { return GetParam(); }
    BonusScreen& bonus() {
        if (twin().fromTopGame) {
            return *h().game().screenBonusGame2;
        }
        return *h().game().screenBonusGame;
    }
    std::int32_t& points() { return twin().fromTopGame ? h().top().credits : h().base().credits; }

    // The game screen draws `prize` and asks for the bonus, as it does on a trigger.
    void open(std::int32_t prize) {
        // On a whole millisecond, so that the run's timer ticks fall on whole milliseconds.
        h().advance(std::floor(h().now()) + 1 - h().now());
        entryStart = h().now();
        ++entries_;
        if (twin().fromTopGame) {
            h().top().p1 = prize;
            NavigationEvent::send(h().top(), twin().openId);
        } else {
            h().base().p1 = prize;
            NavigationEvent::send(h().base(), twin().openId);
        }
    }
    // Moves the clock to `ms` after the entry (a hair past it, for the rounding of the sum).
    void advanceTo(double ms) { h().advance(entryStart + ms + kHair - h().now()); }
    // Frame by frame until the prize text shows; returns the time after the entry.
    double untilRevealed() {
        for (int frame = 0; frame < 600 && !bonus().prizeText().visible(); ++frame) {
            h().advance(kFrameMs);
        }
        EXPECT_TRUE(bonus().prizeText().visible());
        return h().now() - entryStart;
    }
    double cycleMs() { return 100.0 * bonus().prizeClip().numFrames(); }
    void expectCursorOn(int position) {
        const Point p = cursorAt(position);
        EXPECT_TRUE(bonus().cursor().visible());
        EXPECT_EQ(bonus().cursor().x(), p.x) << "position " << position;
        EXPECT_EQ(bonus().cursor().y(), p.y) << "position " << position;
    }
    void expectStoppedOn(int position) {
        const Point p = cursorAt(position);
        EXPECT_EQ(bonus().phase(), BonusScreen::Phase::Stopped);
        EXPECT_FALSE(bonus().cursor().visible());
        EXPECT_TRUE(bonus().prizeClip().visible());
        EXPECT_TRUE(bonus().prizeClip().loop());
        EXPECT_EQ(bonus().prizeClip().x(), p.x + 20) << "position " << position;
        EXPECT_EQ(bonus().prizeClip().y(), p.y + 30) << "position " << position;
        EXPECT_EQ(bonus().prizeText().x(), p.x + 20 + twin().prizeTextDx);
        EXPECT_EQ(bonus().prizeText().y(), p.y + 30 + 50);
    }
    // From the reveal at `revealMs`: the prize shows, and 2.5 s later it is paid once.
    void expectRevealAndPayOnce(double revealMs, std::int32_t prize) {
        const std::int32_t before = points();
        const auto sent = handBacks.size();
        EXPECT_EQ(bonus().prizeText().text(), std::to_string(prize));
        EXPECT_FALSE(bonus().prizeClip().loop());
        EXPECT_EQ(bonus().childAt(bonus().numChildren() - 1).get(), &bonus().prizeText());
        advanceTo(revealMs + 2500 - 1);
        EXPECT_TRUE(bonus().visible());
        EXPECT_EQ(points(), before);
        advanceTo(revealMs + 2500);
        EXPECT_FALSE(bonus().visible());
        EXPECT_EQ(points(), before + prize);
        h().advance(8000);
        EXPECT_EQ(points(), before + prize);
        ASSERT_EQ(handBacks.size(), sent + 1);
        EXPECT_EQ(handBacks.back(), twin().handBackId);
    }
    int tiles() {
        return int(std::count_if(
            bonus().children().begin(), bonus().children().end(),
            [](const auto& child) { return dynamic_cast<platform::Sprite3D*>(child.get()); }));
    }
    // The bonus screen's sounds of the run that began at entryStart, up to its stop of all
    // sounds; the game screens' own cues are left out.
    std::vector<SoundLogEntry> runSounds() const {
        std::vector<SoundLogEntry> run;
        for (const auto& entry : h().sounds()) {
            const bool own =
                entry.key == twin().music || entry.key == "Yes" || entry.key == "*stopAll*";
            if (entry.atMs < entryStart || !own) {
                continue;
            }
            run.push_back(entry);
            if (entry.key == "*stopAll*") {
                break;
            }
        }
        return toTheMicrosecond(std::move(run));
    }
    std::vector<SoundLogEntry> expectedSounds(double revealMs) const {
        std::vector<SoundLogEntry> cues{{twin().music, 1, 1, entryStart + 1}};
        for (int i = 1; i <= twin().jingles; ++i) {
            cues.push_back(
                {"Yes", twin().jingleStartMs, twin().jingleLoops, entryStart + revealMs + i});
        }
        cues.push_back({"*stopAll*", 0, 0, entryStart + revealMs + 2500});
        return toTheMicrosecond(std::move(cues));
    }
    // A whole untouched run; returns the time of its reveal after the entry.
    double runUntouched(std::int32_t prize) {
        open(prize);
        advanceTo(hopAt(bonus().L1, firstEntry()) + 1);
        const double reveal = untilRevealed();
        advanceTo(reveal + 2500);
        return reveal;
    }
    double entryStart = 0;
    std::vector<std::string> handBacks;

private:
    std::unique_ptr<GameHarness> game_;
    int entries_ = 0;
};

TEST_P(BonusRun, UntouchedTheCursorHopsItsDrawnTicksThenThePrizeIsShownAndPaidOnce) {
    points() = 120;
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first entry" : "later entry");
        const std::int32_t prize = first ? 500 : 0;
        open(prize);
        EXPECT_TRUE(bonus().visible());
        EXPECT_EQ(bonus().B1, prize);
        const int ticks = bonus().L1;
        EXPECT_GE(ticks, 20);
        EXPECT_LE(ticks, twin().mostTicks);
        const auto& clip = bonus().prizeClip();
        EXPECT_FALSE(clip.visible());
        EXPECT_FALSE(bonus().prizeText().visible());
        if (!first) { // resting on its last frame since the reveal
            EXPECT_EQ(clip.currentFrame(), clip.numFrames() - 1);
        }

        advanceTo(99);
        EXPECT_FALSE(bonus().cursor().visible());
        advanceTo(100);
        expectCursorOn(first ? 0 : 1);
        for (int k = first ? 1 : 2; k < ticks; ++k) {
            advanceTo(hopAt(k, first) - 1);
            expectCursorOn(k - 1);
            advanceTo(hopAt(k, first));
            expectCursorOn(k);
        }
        advanceTo(hopAt(ticks, first) - 1);
        expectCursorOn(ticks - 1);
        advanceTo(hopAt(ticks, first));
        expectStoppedOn(ticks);
        if (!first) {
            EXPECT_EQ(clip.currentFrame(), 0);
        }

        const double stop = hopAt(ticks, first);
        const double reveal = untilRevealed();
        if (first) {
            EXPECT_GE(reveal - stop, 1000);
            EXPECT_LE(reveal - stop, 1000 + cycleMs() + kFrameMs);
        } else {
            EXPECT_NEAR(reveal - stop, cycleMs(), kFrameMs);
        }
        expectRevealAndPayOnce(reveal, prize);
        EXPECT_EQ(runSounds(), expectedSounds(reveal));
    }
    EXPECT_EQ(points(), 620);
}

TEST_P(BonusRun, TheFirstEntryLaysFifteenTilesOneEvery100Ms) {
    open(40);
    for (int tile = 0; tile <= 15; ++tile) {
        advanceTo(100.0 * tile + 50);
        EXPECT_EQ(tiles(), tile) << "at " << 100 * tile + 50 << " ms";
    }
    std::vector<Point> centres;
    for (const auto& child : bonus().children()) {
        if (dynamic_cast<platform::Sprite3D*>(child.get())) {
            EXPECT_FLOAT_EQ(static_cast<platform::Sprite3D&>(*child).z(), 0.1f);
            centres.push_back({child->x(), child->y()});
        }
    }
    ASSERT_EQ(centres.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(centres[i].x, 186.0f + 245.0f * float(i % 5)) << "tile " << i;
        EXPECT_EQ(centres[i].y, 270.0f + 240.0f * float(i / 5)) << "tile " << i;
    }
    // The cursor waits on position 0 until 1000 ms after the last tile.
    advanceTo(2499);
    expectCursorOn(0);
    advanceTo(2500);
    expectCursorOn(1);

    // The tiles stay for the later entries, and no more are laid.
    advanceTo(hopAt(bonus().L1, true) + 1);
    advanceTo(untilRevealed() + 2500);
    open(40);
    h().advance(3000);
    EXPECT_EQ(tiles(), 15);
}

// A touch on the cursor at `touchMs` after the entry stops it on `position`.
struct TouchCase {
    bool firstEntry;
    double touchMs;
    int position;
};

TEST_P(BonusRun, ATouchStopsTheCursorWhereItStands) {
    const TouchCase cases[] = {
        {true, 120, 0},    // while the tiles are being laid
        {true, 2499, 0},   // just before the first hop
        {true, 4600, 3},   // hops at 2500, 3500 and 4500
        {false, 100, 1},   // the cursor is first seen on position 1
        {false, 5150, 6},  // hops at 100, 1100, ..., 5100
        {false, 15100, 1}, // hop 15 goes from position 14 back to 0, hop 16 to 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.firstEntry ? "first entry, touch at " : "later entry, touch at ") +
                     std::to_string(c.touchMs));
        restart();
        points() = 0;
        std::int32_t paid = 0;
        if (!c.firstEntry) {
            runUntouched(1);
            paid = 1;
        }
        const std::int32_t prize = 300 + int(c.touchMs);
        open(prize);
        advanceTo(c.touchMs);
        expectCursorOn(c.position);
        h().tap(bonus().cursor());
        expectStoppedOn(c.position);
        // More touches where the cursor was, on a tile and on the background do nothing.
        h().tap(bonus().cursor());
        h().tap(186, 750);
        h().tap(683, 60);
        expectStoppedOn(c.position);
        const double reveal = untilRevealed();
        if (c.firstEntry) {
            EXPECT_GE(reveal - c.touchMs, 1000);
        } else {
            EXPECT_NEAR(reveal - c.touchMs, cycleMs(), kFrameMs);
        }
        expectRevealAndPayOnce(reveal, prize);
        EXPECT_EQ(points(), paid + prize);
        EXPECT_EQ(runSounds(), expectedSounds(reveal));
    }
}

TEST_P(BonusRun, TouchesAwayFromTheCursorDoNothing) {
    open(10);
    advanceTo(2600);
    expectCursorOn(1);
    const Point cursor = cursorAt(1);
    for (const Point p :
         {Point{683, 60}, Point{186, 750}, Point{cursor.x - 5, cursor.y + 100}, Point{1300, 900}}) {
        h().tap(p.x, p.y);
    }
    EXPECT_EQ(bonus().phase(), BonusScreen::Phase::Hopping);
    advanceTo(3500);
    expectCursorOn(2);
}

TEST_P(BonusRun, TilesLaidAfterAnEarlyStopGoAboveThePrizeClip) {
    open(75);
    advanceTo(450);
    h().tap(bonus().cursor());
    expectStoppedOn(0);
    EXPECT_EQ(tiles(), 4);
    advanceTo(1550);
    EXPECT_EQ(tiles(), 15);
    const int clipIndex = bonus().childIndex(&bonus().prizeClip());
    int above = 0;
    for (int i = clipIndex + 1; i < bonus().numChildren(); ++i) {
        above += dynamic_cast<platform::Sprite3D*>(bonus().childAt(i).get()) ? 1 : 0;
    }
    EXPECT_EQ(above, 11);
    const double reveal = untilRevealed();
    EXPECT_GE(reveal - 450, 1000);
    expectRevealAndPayOnce(reveal, 75);
}

// A finger that follows the cursor, is still down when the cursor stops and lifts over the
// hidden cursor after the reveal must not start the reveal and the payment again.
TEST_P(BonusRun, AFingerLiftedOverTheHiddenCursorLaterPaysNothingMore) {
    for (const double liftAfterReveal : {10.0, 2600.0}) { // before and after the hand-back
        SCOPED_TRACE("lifted " + std::to_string(liftAfterReveal) + " ms after the reveal");
        restart();
        points() = 1000;
        open(250);
        const int ticks = bonus().L1;
        advanceTo(hopAt(ticks - 1, true) + 10);
        const float dx = bonus().cursor().width() / 2, dy = bonus().cursor().height() / 2;
        const Point from = cursorAt(ticks - 1), to = cursorAt(ticks);
        h().stage().injectTouch(7, TouchPhase::Began, from.x + dx, from.y + dy);
        advanceTo(hopAt(ticks, true));
        expectStoppedOn(ticks);
        h().stage().injectTouch(7, TouchPhase::Moved, to.x + dx, to.y + dy);
        const double reveal = untilRevealed();
        advanceTo(reveal + liftAfterReveal);
        h().stage().injectTouch(7, TouchPhase::Ended, to.x + dx, to.y + dy);
        h().advance(8000);
        EXPECT_FALSE(bonus().visible());
        EXPECT_EQ(points(), 1250);
        EXPECT_EQ(handBacks, std::vector<std::string>{twin().handBackId});
        EXPECT_EQ(runSounds(), expectedSounds(reveal));
    }
}

TEST_P(BonusRun, ThePrizeIsTheOneTheScreenManagerSetsAfterInitialize) {
    bonus().B1 = 999;
    open(60);
    EXPECT_EQ(bonus().B1, 60);
    // The game screen's own prize may change later; the bonus shows and pays its copy.
    if (twin().fromTopGame) {
        h().top().p1 = 5;
    } else {
        h().base().p1 = 5;
    }
    const std::int32_t before = points();
    advanceTo(hopAt(bonus().L1, true) + 1);
    const double reveal = untilRevealed();
    EXPECT_EQ(bonus().prizeText().text(), "60");
    advanceTo(reveal + 2500);
    EXPECT_EQ(points(), before + 60);
}

TEST_P(BonusRun, TheHandBackStopsEverySoundBeforeTheGameScreenPlaysItsOwn) {
    const double reveal = runUntouched(20);
    const auto& log = h().sounds();
    const auto stop =
        std::find_if(log.begin(), log.end(), [](const auto& e) { return e.key == "*stopAll*"; });
    ASSERT_NE(stop, log.end());
    EXPECT_NEAR(stop->atMs, entryStart + reveal + 2500, 1e-3);
    ASSERT_NE(stop + 1, log.end());
    EXPECT_EQ((stop + 1)->key, "Cashreg");
    EXPECT_EQ((stop + 1)->atMs, stop->atMs);
}

// Draws the stage at the main moments of a first entry into PNGs (for a person to look at) and
// checks that each moment changed the pixels where it should.
TEST_P(BonusRun, RendersTheTilesTheHoppingCursorAndThePrize) {
    const auto pixel = [this](float x, float y) {
        SDL_Surface* s = h().render();
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + int(y) * s->pitch;
        std::uint32_t p = 0;
        std::memcpy(&p, row + int(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
        return p;
    };
    const std::string name = twin().name;
    open(1250);
    advanceTo(120);
    ASSERT_NE(h().render(), nullptr);
    const std::uint32_t lastTileBare = pixel(1166, 750);
    const Point hop7 = cursorAt(7);
    // A point on the top edge of the cursor's lit frame.
    const float frameX = hop7.x + bonus().cursor().width() / 2, frameY = hop7.y + 16;

    advanceTo(1600);
    EXPECT_TRUE(h().savePng(name + "_tiles.png"));
    EXPECT_NE(pixel(1166, 750), lastTileBare);
    const std::uint32_t cursorAway = pixel(frameX, frameY);

    advanceTo(hopAt(7, true) + 10);
    EXPECT_TRUE(h().savePng(name + "_hop.png"));
    EXPECT_NE(pixel(frameX, frameY), cursorAway);

    const int ticks = bonus().L1;
    advanceTo(hopAt(ticks, true) + 300);
    EXPECT_TRUE(h().savePng(name + "_stopped.png"));

    const double reveal = untilRevealed();
    h().advance(50);
    EXPECT_TRUE(h().savePng(name + "_prize.png"));
    const auto& clip = bonus().prizeClip();
    EXPECT_EQ(clip.currentFrame(), clip.numFrames() - 1);
    EXPECT_GT(bonus().prizeText().textBounds().width, 0) << "the prize is set in a font";
    advanceTo(reveal + 2500);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, BonusRun, ::testing::ValuesIn(kTwins),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
