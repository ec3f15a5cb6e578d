// How the top game comes into play and leaves it: the two entries, collect, the line button,
// the store read and save, the record button across visits, the help panel, and the times of
// the sound cues of a play.
#include "InGameTestSupport.h"

#include "objects/HelpHost.h"
#include "platform/store/Store.h"
#include "platform/ui/ScrollContainer.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using namespace ingametest;
using screenchange::NavigationEvent;
using ::testing::DoubleNear;
using ::testing::ElementsAre;

constexpr double kEps = 1e-6;

TEST_F(TopGameTest, PlayWaitsTwoSecondsBeforeSlidingInAndPlayTwoSlidesInAtOnce) {
    for (const char* id : {"play", "play2"}) {
        SCOPED_TRACE(id);
        h.base().credits = 1200;
        h.base().l = 3400;
        h.base().highs = 5600;
        NavigationEvent::send(h.base(), id);
        EXPECT_TRUE(top.inPlay());
        EXPECT_EQ(top.y(), -930);
        EXPECT_EQ(top.creditxt->text(), "1200");
        EXPECT_EQ(top.m_TextField->text(), "3400");
        EXPECT_EQ(top.icreditxt->text(), "5600");
        EXPECT_EQ(controls(), kAllOn);
        if (std::string_view(id) == "play") {
            h.advance(2000 - kFrameMs);
            EXPECT_EQ(top.y(), -930);
            h.advance(kFrameMs);
        }
        h.advance(500 + 2 * kFrameMs);
        EXPECT_EQ(top.y(), 0);
        top.changeline();
        h.advance(600);
    }
}

TEST_F(TopGameTest, AnEntryEnablesTheControlsWhateverTheExitLeft) {
    enter(100);
    script.push_back(record({}));
    spinToStop(); // points run out: the exit leaves the controls off
    ASSERT_EQ(controls(), kAllOff);
    h.advance(600);
    enter(500);
    EXPECT_EQ(controls(), kAllOn);
    EXPECT_EQ(top.y(), 0);
}

TEST_F(TopGameTest, CollectMovesThePointsIntoTheCoinsAndReturnsToTheBaseGame) {
    enter(300, 500, 10000);
    const double touch = h.now();
    h.tap(*top.rnfi);
    EXPECT_EQ(top.l, 800);
    EXPECT_EQ(top.credits, 0);
    EXPECT_EQ(top.m_TextField->text(), "800");
    EXPECT_EQ(top.creditxt->text(), "0");
    EXPECT_EQ(h.base().l, 800);
    EXPECT_EQ(h.base().credits, 0);
    EXPECT_FALSE(top.inPlay());
    EXPECT_EQ(controls(), kAllOff);
    h.advance(600);
    EXPECT_EQ(top.y(), -930);
    EXPECT_THAT(soundsSince(touch), ElementsAre("Cashreg", "holdi"));
    EXPECT_NEAR(playsOf("holdi", touch).at(0), 501, kFrameMs + 1);
}

TEST_F(TopGameTest, CollectWithNoPointsStillSoundsAndReturns) {
    enter(0, 500);
    h.tap(*top.rnfi);
    EXPECT_EQ(top.l, 500);
    EXPECT_EQ(h.base().credits, 0);
    EXPECT_EQ(h.soundKeys().back(), "Cashreg");
}

TEST_F(TopGameTest, TheLineButtonHandsThePointsBackUnchangedAndPlaysOnlyHoldi) {
    enter(300, 500);
    const double touch = h.now();
    h.tap(*top.line);
    EXPECT_EQ(h.base().credits, 300);
    EXPECT_EQ(h.base().l, 500);
    EXPECT_EQ(top.credits, 300);
    EXPECT_FALSE(top.inPlay());
    EXPECT_EQ(controls(), kAllOff) << "the line exit disables the controls as collect does";
    h.advance(600);
    EXPECT_EQ(top.y(), -930);
    EXPECT_THAT(soundsSince(touch), ElementsAre("holdi"));
}

// Touches on the controls of a screen that slides away, by either exit, play on nothing: no
// spin, no stake change carried into the next visit, no counter moved, no sound.
class TopGameLeaving : public TopGameTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(TopGameLeaving, TouchesOnTheControlsOfAScreenSlidingAwayDoNothing) {
    const bool collect = GetParam().name == "collect";
    enter(300, 500, 100);
    script.push_back(record({}));
    h.tap(collect ? *top.rnfi : *top.line);
    EXPECT_EQ(controls(), kAllOff);
    const double coins = top.l;
    const auto points = top.credits;
    h.advance(100); // still mostly in view
    const auto soundsBefore = h.sounds().size();
    for (const auto& control : {top.spin_btn, top.bet, top.rnfi, top.line}) {
        h.tap(*control);
    }
    h.advance(5);
    EXPECT_TRUE(stakes.empty()) << "no spin";
    EXPECT_EQ(top.bet1, 100);
    EXPECT_TRUE(top.betRaisesNext());
    EXPECT_TRUE(top.bet100->visible());
    EXPECT_EQ(top.credits, points);
    EXPECT_EQ(top.l, coins);
    EXPECT_EQ(h.sounds().size(), soundsBefore);
    top.saveme();
    EXPECT_EQ(top.highs, 100);
    h.advance(500);
    EXPECT_EQ(h.base().credits, points);
    EXPECT_EQ(h.base().l, coins);
    EXPECT_EQ(h.soundKeys().back(), "holdi");

    enter(300, 500, 100);
    h.tap(*top.spin_btn);
    ASSERT_EQ(stakes.size(), 1u);
    EXPECT_EQ(stakes[0], Stake::STAKE_TOP_100) << "the next visit plays the stake chosen before";
}

INSTANTIATE_TEST_SUITE_P(Exits, TopGameLeaving,
                         ::testing::Values(NamedCase{"collect"}, NamedCase{"line"}), CaseName());

TEST_F(TopGameTest, ReturnFromTheBonusShowsThePrizeAndLeavesTheRestAsItWas) {
    enter(20000);
    script.push_back(record({}, true));
    bonusPrize = 5000;
    spinToStop(); // 19900 points: one block moved
    ASSERT_EQ(top.credits, 9900);
    NavigationEvent::send(*h.game().screenBonusGame2, "playoff4");
    EXPECT_EQ(top.credits, 14900) << "the surplus waits for the next spin";
    EXPECT_EQ(top.creditxt->text(), "14900");
    EXPECT_EQ(top.y(), 0);
    EXPECT_EQ(controls(), kAllOn);
}

// The store after a deactivation in each phase: the three counters only while in play.
struct SaveCase : NamedCase { // the name is the phase
    bool countersWritten;
};

class TopGameSave : public TopGameTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(TopGameSave, WritesTheCountersOnlyInPlayAndTheStakeAlways) {
    const auto& c = GetParam();
    const std::string phase(c.name);
    if (phase != "never entered") {
        enter(700, 800, 900);
        h.tap(*top.bet);
    }
    if (phase == "bonus") {
        script.push_back(record({}, true));
        spinToStop();
    } else if (phase == "after collect") {
        h.tap(*top.rnfi);
    } else if (phase == "after line") {
        h.tap(*top.line);
    }
    // Values only this screen holds, to tell its writes from the base game's.
    top.credits = 12345;
    top.l = 23456;
    top.highs = 34567;
    h.deactivate();

    platform::Store::closeAll();
    const auto stored = platform::Store::open("tarvelinapp");
    // The prize drawn for the bonus screen is owed: the store holds the points with it.
    const std::int64_t points = 12345 + (phase == "bonus" ? bonusPrize : 0);
    EXPECT_EQ(stored->get("credits") == points, c.countersWritten);
    EXPECT_EQ(stored->get("l") == 23456, c.countersWritten);
    EXPECT_EQ(stored->get("highs") == 34567, c.countersWritten);
    EXPECT_EQ(stored->get("bet1"), phase == "never entered" ? 100 : 200);
}

INSTANTIATE_TEST_SUITE_P(Table, TopGameSave,
                         ::testing::Values(SaveCase{{"never entered"}, false},
                                           SaveCase{{"in play"}, true}, SaveCase{{"bonus"}, true},
                                           SaveCase{{"after collect"}, false},
                                           SaveCase{{"after line"}, false}),
                         CaseName());

// With no deactivation at all, each moment where the top game's counters settle reaches the
// disk, so a kill keeps the last settled spin; while away, the base game's saves stand.
TEST_F(TopGameTest, EachSettledMomentReachesTheDiskWhileInPlay) {
    using Counters = std::array<std::int64_t, 3>; // points, coins, record
    const auto onDisk = [this] {
        // The game's own store, opened before the reopenings here, is still the one that saves.
        top.newsave->waitUntilSynced();
        platform::Store::closeAll();
        const auto s = platform::Store::open("tarvelinapp");
        return Counters{s->get("credits").value_or(-1), s->get("l").value_or(-1),
                        s->get("highs").value_or(-1)};
    };
    enter(20100, 5000, 12000);
    script.push_back(record({{"012", "cherry", 300}}));
    spinToStop(); // 20300 points: one block moves to the coins
    EXPECT_EQ(onDisk(), (Counters{10300, 15000, 12000})) << "a paid spin and its transfer";

    h.tap(*top.savehigh);
    EXPECT_EQ(onDisk(), (Counters{10300, 10000, 15000})) << "the record";

    h.advance(10000); // the win-line show gives the controls back
    ASSERT_EQ(controls(), kAllOn);
    bonusPrize = 2500;
    script.push_back(record({}, true));
    spinToStop();
    // 10200 after the stake: one block moved at the end of that spin
    EXPECT_EQ(onDisk(), (Counters{200 + 2500, 20000, 15000})) << "the bonus prize, once drawn";
    h.deactivate();
    EXPECT_EQ(onDisk(), (Counters{200 + 2500, 20000, 15000})) << "a deactivation in the bonus";
    NavigationEvent::send(*h.game().screenBonusGame2, "playoff4");
    EXPECT_EQ(top.credits, 200 + 2500);
    EXPECT_EQ(onDisk(), (Counters{200 + 2500, 20000, 15000})) << "the bonus prize, paid once";

    top.changeline(); // the bonus screen, still up, covers the line button
    h.advance(600);
    ASSERT_FALSE(top.inPlay());
    top.credits = 1; // not the top game's to save any more
    top.saveSettled();
    EXPECT_EQ(onDisk(), (Counters{2700, 20000, 15000})) << "the base game's save after the line";
}

TEST(TopGameStore, NothingIsWrittenBeforeTheScreenHasOpenedTheStore) {
    harness::GameHarness h;
    h.advance(100);
    ASSERT_FALSE(h.top().built()) << "progress below 1 builds nothing";
    EXPECT_EQ(h.top().spin_btn, nullptr);
    h.deactivate();
    platform::Store::closeAll();
    EXPECT_FALSE(platform::Store::open("tarvelinapp")->has("bet1"));
}

struct ReadCase : NamedCase {
    std::vector<std::pair<std::string, std::int64_t>> stored;
    std::int32_t credits, highs;
    double coins; // NaN: no value
};

class TopGameRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TopGameRead, ReadsTheCountersWhenTheStoreHoldsPoints) {
    const auto& c = GetParam();
    harness::GameHarness h;
    for (const auto& [key, value] : c.stored) {
        platform::Store::open("tarvelinapp")->set(key, value);
    }
    h.finishLoading();
    EXPECT_EQ(h.top().credits, c.credits);
    EXPECT_EQ(h.top().highs, c.highs);
    if (std::isnan(c.coins)) {
        EXPECT_TRUE(std::isnan(h.top().l));
    } else {
        EXPECT_EQ(h.top().l, c.coins);
    }
    EXPECT_EQ(h.top().bet1, 100) << "the stake is never restored";
}

const double kNoValue = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Table, TopGameRead,
    ::testing::Values(
        ReadCase{{"empty store"}, {}, 0, 0, kNoValue},
        ReadCase{{"no points key"}, {{"l", 500}, {"highs", 600}, {"bet1", 200}}, 0, 0, kNoValue},
        ReadCase{{"points only"}, {{"credits", 300}}, 300, 0, kNoValue},
        ReadCase{{"all three counters"},
                 {{"credits", 300}, {"l", 4000}, {"highs", 12000}},
                 300,
                 12000,
                 4000},
        ReadCase{{"values beyond 32 bits held at the ends"},
                 {{"credits", 5000000000}, {"highs", -5000000000}},
                 2147483647,
                 -2147483647 - 1,
                 kNoValue}),
    CaseName());

TEST_F(TopGameTest, ARecordButtonLeftFromAnEarlierVisitHidesWhenTheCoinsNoLongerBeatTheRecord) {
    enter(100, 20000, 10000);
    script.push_back(record({}));
    spinToStop(); // points run out; coins above the record: the button slides off with the screen
    ASSERT_TRUE(top.savehigh->visible());
    h.advance(600);
    h.base().highs = 25000; // the base game made a new record meanwhile
    enter(500, 10000, 25000);
    EXPECT_FALSE(top.savehigh->visible());

    leaveByLine();
    enter(500, 30000, 25000);
    script.push_back(record({}));
    spinToStop();
    EXPECT_TRUE(top.savehigh->visible());
    leaveByLine();
    enter(500, 30000, 25000);
    EXPECT_TRUE(top.savehigh->visible()) << "still beaten: the button stays";
}

TEST_F(TopGameTest, TheHelpOpensOverEverythingDuringASpinAndTheSpinEndsBeneathIt) {
    enter(1000);
    script.push_back(record({}));
    h.tap(*top.spin_btn);
    h.tap(*top.infi);
    ASSERT_TRUE(top.help->isOpen());
    EXPECT_EQ(top.childAt(top.numChildren() - 2), top.help->containeru);
    EXPECT_EQ(top.childAt(top.numChildren() - 1), top.help->exitinfo);
    const double opened = h.now();
    h.advance(2500);
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_EQ(top.credits, 900);
    EXPECT_THAT(playsOf("In1s", opened), ElementsAre(DoubleNear(1, kEps)));

    const double closing = h.now();
    h.tap(*top.help->exitinfo);
    EXPECT_FALSE(top.help->isOpen());
    EXPECT_THAT(soundsSince(closing), ElementsAre("pins"));
}

TEST_F(TopGameTest, TheRecordButtonFirstShownWhileTheHelpIsOpenLiesUnderThePanel) {
    enter(100, 20000, 10000);
    script.push_back(record({}));
    h.tap(*top.spin_btn);
    h.tap(*top.infi);
    h.advance(2500);
    ASSERT_NE(top.savehigh, nullptr);
    EXPECT_LT(top.childIndex(top.savehigh.get()), top.childIndex(top.help->containeru.get()));
}

// Every cue of a play with its time: the spin sound at the touch, three drum beats 270 ms apart,
// the line jingle every 700 ms after the stop, the cash register at the end of the first pass,
// the bet sound at each stake change.
TEST_F(TopGameTest, APlayCuesEachSoundAtItsTimeFromTheTouchOrTheStop) {
    enter(1000);
    script.push_back(record({{"345", "melon"},
                             {"372", "melon"},
                             {"378", "seven"},
                             {"648", "star"}})); // four lines, none animated
    const double touch = h.now();
    const double stop = spinToStop();
    EXPECT_THAT(playsOf("Spin1sound", touch), ElementsAre(DoubleNear(0, kEps)));
    EXPECT_THAT(playsOf("Tom", touch), ElementsAre(DoubleNear(1280, kEps), DoubleNear(1550, kEps),
                                                   DoubleNear(1820, kEps)));
    // The controls are back 56 ms after the stop; a new spin while the jingle still runs.
    untilControlsBack();
    script.push_back(record({}));
    const double second = h.now();
    h.tap(*top.spin_btn);
    h.advance(2500);
    EXPECT_THAT(playsOf("Changescreen22", stop),
                ElementsAre(DoubleNear(100, kEps), DoubleNear(800, kEps), DoubleNear(1500, kEps),
                            DoubleNear(2200, kEps)));
    EXPECT_THAT(playsOf("Tom", second), ElementsAre(DoubleNear(1280, kEps), DoubleNear(1550, kEps),
                                                    DoubleNear(1820, kEps)));
    EXPECT_THAT(playsOf("Cashreg", stop), ElementsAre(DoubleNear(54, kEps)))
        << "the end of the first pass";

    const double bets = h.now();
    h.tap(*top.bet);
    h.tap(*top.bet);
    h.advance(10);
    EXPECT_THAT(playsOf("E1s", bets), ElementsAre(DoubleNear(1, kEps), DoubleNear(1, kEps)));

    for (const auto& s : h.sounds()) {
        if (s.atMs >= touch) {
            EXPECT_EQ(s.startMs, 1) << s.key;
            EXPECT_EQ(s.loops, 1) << s.key;
        }
    }
}

// The pixels of a square of the stage around (x, y), as the renderer last drew them.
std::vector<std::uint32_t> square(harness::Headless& h, int x, int y, int half) {
    SDL_Surface* s = h.render();
    std::vector<std::uint32_t> pixels;
    if (!s || SDL_LockSurface(s) != 0) {
        return pixels;
    }
    for (int row = y - half; row < y + half; ++row) {
        for (int col = x - half; col < x + half; ++col) {
            const auto* line = static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch;
            pixels.push_back(reinterpret_cast<const std::uint32_t*>(line)[col]);
        }
    }
    SDL_UnlockSurface(s);
    return pixels;
}

std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

TEST_F(TopGameTest, RendersTheIdleScreenAndTheWinShow) {
    enter(1000);
    ASSERT_TRUE(h.savePng("ingame_idle.png"));
    // Reel positions 16, 1 and 1 show cherries on the middle row and on line 072.
    script.push_back(record({{"012", "cherry"}, {"072", "cherry"}}, false, {16, 1, 1}));
    const double stop = spinToStop();
    const auto stopped = square(h, 555, 475, 90);
    advanceTo(stop + 200); // the first pass lights line 012
    ASSERT_TRUE(top.iboni[1]->visible());
    ASSERT_TRUE(h.savePng("ingame_win_frames.png"));
    EXPECT_GT(differing(stopped, square(h, 555, 475, 90)), 1000u) << "a win frame on cell 1";
    untilControlsBack();
    const auto bottomRow = square(h, 555, 675, 90);
    advanceTo(h.now() + 100); // the second pass shows the cherries of line 072
    ASSERT_TRUE(top.boni[7]->visible());
    ASSERT_TRUE(h.savePng("ingame_win_symbols.png"));
    EXPECT_GT(differing(bottomRow, square(h, 555, 675, 90)), 1000u) << "cherries on cell 7";
}

} // namespace
