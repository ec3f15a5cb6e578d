// The counters in the store: what the screen restores after its load, what it saves on every
// deactivation, and what reaches the disk at each moment where a play's counters settle.
#include "MainScreenFixture.h"

#include "platform/store/Store.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace basegame;
using Values = std::map<std::string, std::int64_t>;

using Spin2Check = std::function<bool(const IBaseGameSpin2Results&)>;

// Spin 1 into the holds phase, then, when `second` is given, spin 2 with the suggested holds.
Outcome holdsThen(Spin2Check second = {}) {
    return play(Stake::STAKE_BASE_100, holdsPhase, {}, std::move(second));
}

bool winAtSpin1(const IBaseGameSpin1Results& r) {
    return r.hasWinlines();
}

// With such a spin 2 the counters change by the stake of spin 1 and, where it applies, the
// transfer, so the tests can state exact sums.
bool plain(const IBaseGameSpin2Results& r) {
    return !r.hasWinlines() && !r.hasScatterWin() && r.numNudges() == 0;
}

// The entries of a store file as they stand on disk, read without the store.
Values valuesIn(std::ifstream in) {
    Values values;
    for (std::string line; std::getline(in, line);) {
        if (const auto equals = line.find('='); !line.starts_with('#') && equals != line.npos) {
            values[line.substr(0, equals)] = std::stoll(line.substr(equals + 1));
        }
    }
    return values;
}

// What the next start finds, read without the store: the newest save the store's writer has not
// put in place yet ("tarvelinapp.store.tmp-<pid>-<n>", as the frame wrote it), else the file.
Values valuesOnDisk(const std::filesystem::path& folder) {
    const std::string pending = "tarvelinapp.store.tmp-";
    for (;;) {
        std::filesystem::path newest;
        std::uint64_t newestCount = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const std::uint64_t count =
                name.starts_with(pending) ? std::stoull(name.substr(name.rfind('-') + 1)) : 0;
            if (name.starts_with(pending) && (newest.empty() || count > newestCount)) {
                newest = entry.path();
                newestCount = count;
            }
        }
        if (newest.empty())
            return valuesIn(std::ifstream(folder / "tarvelinapp.store"));
        // Gone meanwhile: the writer has put it in place.
        if (std::ifstream in(newest); in)
            return valuesIn(std::move(in));
    }
}

class Store : public BaseGameTest {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("tarvelin-basegame-store-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // The game goes first, so that nothing of it is left to write when the folder is removed.
        h.reset();
        std::filesystem::remove_all(folder_);
    }
    // Writes `values` into the store folder, then starts the game on it.
    void startWith(const Values& values) {
        // The order matters throughout: the old game ends before its folder goes, and the variable
        // names the folder before a store is opened. closeAll() drops a store left open by an
        // earlier case, whose values would otherwise live on in memory.
        h.reset();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        setenv("TARVELIN_STORE_DIR", folder_.c_str(), 1);
        platform::Store::closeAll();
        auto store = platform::Store::open("tarvelinapp");
        for (const auto& [key, value] : values) {
            store->set(key, value);
        }
        // With no values nothing is flushed, so the game starts on an empty folder.
        if (!values.empty()) {
            store->flush();
        }
        // Closed again so that the game reads the entries from disk and does not share the test's
        // open store.
        platform::Store::closeAll();
        start({folder_});
    }
    // Asks the store itself, so the answer may include values that are not on disk yet; onDisk()
    // is the stricter check. An entry that does not exist gives an empty optional.
    std::optional<std::int64_t> stored(const char* key) {
        return platform::Store::open("tarvelinapp")->get(key);
    }
    // Spin 1 into the holds phase and spin 2 with the suggested holds, which `second` accepts.
    void playBothSpins(Spin2Check second) {
        arrange(holdsThen(std::move(second)));
        // The first call plays spin 1 and stops in the holds phase; the second plays spin 2 with
        // the holds as they were suggested.
        spinAndWait();
        spinAndWait();
    }
    Values onDisk() const { return valuesOnDisk(folder_); }
    // What a kill now would leave for the next run: the screen's counters, with `age` as the
    // last deactivation left it.
    Values settled(std::optional<std::int64_t> age = std::nullopt) {
        Values values{{"credits", s().credits},
                      {"bet", std::int64_t(s().bet1)},
                      {"l", std::int64_t(s().l)},
                      {"highs", s().highs}};
        if (age) {
            values["age"] = *age;
        }
        return values;
    }

private:
    std::filesystem::path folder_;
};

TEST_F(Store, TheRestoreTakesWhatTheStoreHolds) {
    struct Case {
        const char* name;
        Values values;
        std::int32_t credits;
        double coins;
        std::int32_t record;
        double bet;
        // `linesAndCollect` stands for both the 27-lines and the collect button, `overlay` for the
        // game-over picture, `offer` for the button that saves a new record.
        bool linesAndCollect, overlay, offer;
        const char* coinsText;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The "credits" entry opens the restore: without it coins of 5000 are ignored, while credits
    // of 0 still let the other entries in. An entry that is not there keeps its default. Points of
    // 3,000,000,000 are cut to 2,147,483,647, a bet of 7 becomes 100, and coins of -50 are taken
    // as they are.
    const Case cases[] = {
        {"empty", {}, 0, 10000, 10000, 100, false, false, false, "10000"},
        {"no points: nothing restored",
         {{"l", 5000}},
         0,
         10000,
         10000,
         100,
         false,
         false,
         false,
         "10000"},
        {"points without a bet",
         {{"credits", 250}, {"l", 7000}, {"highs", 12000}},
         250,
         7000,
         12000,
         100,
         true,
         false,
         false,
         "7000"},
        {"points only", {{"credits", 5}}, 5, 10000, 10000, 100, true, false, false, "10000"},
        {"nothing left", {{"credits", 0}, {"l", 0}}, 0, 0, 10000, 100, false, true, false, "0"},
        {"coins above the record",
         {{"credits", 0}, {"l", 20000}, {"highs", 15000}, {"bet", 50}},
         0,
         20000,
         15000,
         50,
         false,
         false,
         true,
         "20000"},
        {"out of range",
         {{"credits", 3'000'000'000}, {"l", -50}, {"bet", 7}},
         kMax,
         -50,
         10000,
         100,
         true,
         false,
         false,
         "-50"},
    };
    for (const auto& c : cases) {
        startWith(c.values);
        const auto& g = s();
        EXPECT_EQ(g.credits, c.credits) << c.name;
        EXPECT_EQ(g.l, c.coins) << c.name;
        EXPECT_EQ(g.highs, c.record) << c.name;
        EXPECT_EQ(g.bet1, c.bet) << c.name;
        EXPECT_EQ(g.line27->enabled(), c.linesAndCollect) << c.name;
        EXPECT_EQ(g.rnfi->enabled(), c.linesAndCollect) << c.name;
        EXPECT_EQ(g.background2->parent() != nullptr, c.overlay) << c.name;
        // Coins of 20000 above a record of 15000 bring the offer; the record itself does not move
        // until the player takes it.
        EXPECT_EQ(g.savehigh->parent() != nullptr, c.offer) << c.name;
        EXPECT_EQ(g.m_TextField->text(), c.coinsText) << c.name;
        EXPECT_EQ(g.creditxt->text(), std::to_string(c.credits)) << c.name;
        EXPECT_EQ(g.wintxt->text(), std::to_string(c.record)) << c.name;
        // The picture shows 100 even where a bet of 50 was restored into `bet1`.
        EXPECT_TRUE(g.bet100->visible()) << c.name;
        if (c.overlay) {
            // Beneath only the start picture, which has hidden.
            EXPECT_EQ(g.childAt(g.numChildren() - 2), g.newreset) << c.name;
        }
    }
}

TEST_F(Store, EveryDeactivationSavesTheCountersAndCountsItself) {
    startWith({{"credits", 40}, {"age", 5}});
    // Set directly on the screen, and unlike the stored values, so the entries can come from
    // nowhere but the save. The tap makes the bet 50.
    s().l = -70;
    s().highs = 12345;
    tap(*s().bet);
    h->deactivate();
    EXPECT_EQ(stored("age"), 6);
    EXPECT_EQ(stored("credits"), 40);
    EXPECT_EQ(stored("bet"), 50);
    EXPECT_EQ(stored("l"), -70);
    EXPECT_EQ(stored("highs"), 12345);
    // A second deactivation with nothing played still counts, so `age` goes from 5 over 6 to 7.
    h->deactivate();
    EXPECT_EQ(stored("age"), 7);
}

TEST_F(Store, AStoredBetThatIsMissingIsWrittenBackAsOneHundred) {
    startWith({{"credits", 250}});
    // The screen holds the defaults for the entries it did not find, and the save writes those
    // too.
    h->deactivate();
    EXPECT_EQ(stored("bet"), 100);
    EXPECT_EQ(stored("l"), 10000);
    EXPECT_EQ(stored("highs"), 10000);
}

TEST_F(Store, NothingIsWrittenBeforeTheScreenHasOpenedTheStore) {
    // A harness of its own, because startWith() would run the game past the point where the screen
    // opens the store.
    h.reset();
    h = std::make_unique<harness::GameHarness>();
    auto& g = h->base();
    h->advance(1500); // the logo plays
    // `newsave` is the screen's store; while it is empty a deactivation has nowhere to save to.
    EXPECT_FALSE(g.newsave);
    h->deactivate();
    EXPECT_FALSE(platform::Store::open("tarvelinapp")->has("age"));
    EXPECT_FALSE(platform::Store::open("tarvelinapp")->has("credits"));
}

TEST_F(Store, EverySettledMomentOfTheBaseGameIsOnDiskAtOnce) {
    // Each case is checked twice: the disk must equal the screen's counters, and the entries in
    // `expected` must have the stated values. The second check catches an act that changed
    // nothing. It is empty where the engine sets the amount.
    const struct {
        const char* moment;
        Values before;
        std::function<void()> act;
        Values expected; // some of the counters on disk, to show the moment moved them
    } cases[] = {
        {"end of spin 1: the stake taken",
         {{"credits", 1000}, {"age", 3}},
         [this] {
             arrange(holdsThen());
             spinAndWait();
         },
         {{"credits", 900}}},
        {"end of spin 2",
         {{"credits", 1000}},
         [this] { playBothSpins(plain); },
         {{"credits", 900}}},
        {"end of spin 1: a win paid",
         {{"credits", 1000}},
         [this] {
             arrange(play(Stake::STAKE_BASE_100, winAtSpin1));
             spinAndWait();
         },
         {}},
        {"a win with no points sends the player to the top game: saved before the switch",
         {{"credits", 0}, {"l", 5000}},
         [this] {
             arrange(play(Stake::STAKE_BASE_100, winAtSpin1));
             spinAndWait();
             EXPECT_TRUE(h->top().inPlay());
         },
         {{"l", 4900}}},
        {"collect",
         {{"credits", 500}, {"l", 7000}},
         [this] { tap(*s().rnfi); },
         {{"credits", 0}, {"l", 7500}}},
        {"record",
         {{"credits", 0}, {"l", 15000}, {"highs", 12000}},
         [this] { tap(*s().savehigh); },
         {{"highs", 15000}, {"l", 10000}}},
        {"reset",
         {{"credits", 0}, {"l", 100}},
         [this] {
             playBothSpins(plain);
             ASSERT_TRUE(s().newreset->visible());
             // The last 100 coins paid the stake, and this 0 is on disk before the reset is
             // touched.
             EXPECT_EQ(onDisk().at("l"), 0);
             tap(*s().newreset);
         },
         {{"l", 10000}}},
        {"the 10,000 transfer",
         {{"credits", 25100}, {"l", 5000}},
         [this] { playBothSpins(plain); },
         {{"credits", 15000}, {"l", 15000}}},
        {"the bonus prize paid",
         {{"credits", 500}},
         [this] {
             playBothSpins([](const auto& r) { return r.hasScatterWin(); });
             finishBonus();
             // 400 is what the stake leaves of 500, so more than that shows the prize was paid.
             EXPECT_GT(s().credits, 400);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        startWith(c.before);
        c.act();
        // None of the acts deactivates the game, so `age` must stand as it was written, or not at
        // all.
        const auto age = c.before.count("age") ? std::optional(c.before.at("age")) : std::nullopt;
        EXPECT_EQ(onDisk(), settled(age)) << "age counts deactivations only";
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(onDisk().at(key), value) << key;
        }
    }
}

// The engine decides a bonus prize at the trigger; the screens count it into the points only at
// the hand-back, some seconds later. From the draw on, the store holds the points with it, so a
// kill or an exit during the bonus screen loses nothing, and the hand-back adds nothing twice.
TEST_F(Store, ADrawnBonusPrizeIsOnDiskFromItsDrawAndPaidOnce) {
    const struct {
        const char* trigger;
        std::function<void()> play;
        double toBonusMs; // from the end of the spin to the bonus screen
        bool onToTopGame;
    } cases[] = {
        {"at the end of spin 1",
         [this] {
             arrange(play(Stake::STAKE_BASE_100, [](const auto& r) { return r.hasScatterWin(); }));
             spinAndWait();
         },
         1000, true},
        {"at the end of spin 2",
         [this] { playBothSpins([](const auto& r) { return r.hasScatterWin(); }); }, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        startWith({{"credits", 500}, {"age", 2}});
        c.play();
        ASSERT_TRUE(s().bonusPending());
        // Taken before the hand-back, so these are the points without the prize: 400 after the
        // stake, on the screen as in the counter. The disk must already hold 400 plus the prize.
        const auto points = s().credits;
        const auto prize = screen::wholeInt32(s().p1);
        ASSERT_GT(prize, 0);
        EXPECT_EQ(s().creditxt->text(), std::to_string(points)) << "not shown before the hand-back";
        EXPECT_EQ(onDisk().at("credits"), points + prize) << "from the draw";

        // The wait differs by trigger, 1000 ms after spin 1 and 100 ms after spin 2; 500 ms more
        // make sure the bonus screen is up.
        advance(c.toBonusMs + 500);
        ASSERT_TRUE(h->game().screenBonusGame->visible());
        h->deactivate();
        // This save must keep the prize in "credits", although the screen's own counter does not
        // have it yet. `age` goes from 2 to 3, and the entry "bet1" joins those of the base game.
        EXPECT_EQ(onDisk(), (Values{{"age", 3},
                                    {"credits", points + prize},
                                    {"bet", 100},
                                    {"bet1", 100},
                                    {"l", std::int64_t(s().l)},
                                    {"highs", s().highs}}))
            << "an exit during the bonus screen";

        finishBonus();
        EXPECT_EQ(s().credits, points + prize) << "counted in at the hand-back, once";
        EXPECT_EQ(s().creditxt->text(), std::to_string(points + prize));
        EXPECT_EQ(onDisk().at("credits"), points + prize) << "the hand-back adds nothing";
        // Long enough for the switch that follows a trigger at spin 1; after spin 2 the player
        // stays on the base game.
        advance(3000);
        EXPECT_EQ(h->top().inPlay(), c.onToTopGame);
        EXPECT_EQ(onDisk().at("credits"), points + prize);
    }
}

TEST_F(Store, WhileTheTopGameHoldsTheCountersTheBaseGameWritesNothing) {
    startWith({{"credits", 500}});
    tap(*s().line27); // "play2": the top game is in play
    ASSERT_TRUE(h->top().inPlay());
    const Values before = onDisk();
    // The 1 is a value that would be seen at once on disk if the base game still saved.
    s().credits = 1; // the screen manager's copy would bring the top game's counters back
    s().saveSettled();
    EXPECT_EQ(onDisk(), before);
}

// A deactivation in the middle of a play (a quit, a focus lost) leaves the store as a kill
// would: at the last settled moment, only the deactivation counted. The play then settles and
// saves as ever, and from then on a deactivation writes the counters again.
TEST_F(Store, ADeactivationInTheMiddleOfAPlayKeepsTheLastSettledCounters) {
    struct Counters {
        double& coins;
        std::int32_t& points;
        std::int32_t& record;
    };
    const auto nudgeThatPaysNoPrize = [](IKelvoroResultsGenerator& engine) {
        const auto first = engine.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        return first->numNudges() > 0 &&
               !engine.getBaseGameSpin1NudgedResults(first, 0)->hasScatterWin();
    };
    const struct {
        const char* play;
        Values before;
        std::function<void()> untilInFlight;
        bool topGame;
    } cases[] = {
        {"spin 1, its stake from the coins",
         {{"credits", 0}, {"l", 5000}},
         [this] {
             arrange(holdsThen());
             tap(*s().spin_btn);
         },
         false},
        {"spin 2",
         {{"credits", 1000}},
         [this] {
             arrange(holdsThen(plain));
             spinAndWait();
             tap(*s().spin_btn);
         },
         false},
        {"a nudge of the run",
         {{"credits", 500}},
         [&, this] {
             arrange(nudgeThatPaysNoPrize);
             spinAndWait();
             ASSERT_EQ(s().spinAction(), Action::runer);
             tap(*s().spin_btn);
             advance(1000); // the first nudge one second after the touch
         },
         false},
        {"a top-game spin",
         {{"credits", 500}, {"l", 7000}, {"highs", 9000}},
         [this] {
             arrange([](IKelvoroResultsGenerator& engine) {
                 return !engine.getTopGameSpinResults(Stake::STAKE_TOP_100)->hasScatterWin();
             });
             tap(*s().line27);
             advance(600); // slid in
             tap(*h->top().spin_btn);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.play);
        startWith(c.before);
        c.untilInFlight();
        advance(300);
        const auto turning = [&] { return c.topGame ? h->top().reelsTurning() : reelsTurning(); };
        ASSERT_TRUE(turning());
        const Counters held = c.topGame ? Counters{h->top().l, h->top().credits, h->top().highs}
                                        : Counters{s().l, s().credits, s().highs};
        const auto marked = [&held] {
            // Values that only the screen holds, to tell a write of the counters.
            held.coins = 11111;
            held.points = 22222;
            held.record = 33333;
        };
        const auto settled = nextStart(s().newsave.get());
        const auto coins = held.coins;
        const auto points = held.points;
        const auto record = held.record;
        marked();
        h->deactivate();
        auto expected = settled;
        expected["age"] = 1;
        EXPECT_EQ(nextStart(s().newsave.get()), expected) << "in flight";

        held.coins = coins;
        held.points = points;
        held.record = record;
        for (double waited = 0; turning() && waited < 5000; waited += kFrameMs) {
            advance(kFrameMs);
        }
        advance(kFrameMs);
        ASSERT_FALSE(turning());
        EXPECT_EQ(nextStart(s().newsave.get()), (Values{{"age", 1},
                                                        {"credits", held.points},
                                                        {"l", std::int64_t(held.coins)},
                                                        {"highs", held.record}}))
            << "settled";
        marked();
        h->deactivate();
        EXPECT_EQ(nextStart(s().newsave.get()),
                  (Values{{"age", 2}, {"credits", 22222}, {"l", 11111}, {"highs", 33333}}))
            << "a deactivation after the stop";
    }
}

class Kill : public Store {
protected:
    // The "threadsafe" style starts the test program anew for the child, which runs the test from
    // its beginning. This replaces the SetUp of Store, so the folder named by process id is not
    // used: parent and child have different ids and would not meet in it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // The child dies by the signal and does not get here, so the parent clears the folder.
    // Unsetting the variable gives the next test a folder of its own.
    void TearDown() override {
        h.reset();
        if (const char* folder = std::getenv(kFolder)) {
            std::filesystem::remove_all(folder);
            unsetenv(kFolder);
        }
    }
    // The folder of the game that a test kills. The killed child runs the test again from its
    // start: the folder reaches it by the environment.
    std::filesystem::path killFolder() {
        if (!std::getenv(kFolder)) {
            // mkdtemp writes the final name over the X's in place, so the pattern has to be a
            // string that can be changed.
            std::string pattern =
                (std::filesystem::temp_directory_path() / "tarvelin-kill-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                ADD_FAILURE() << "no folder for the store";
            }
            // Set in the parent before the child starts, and inherited by it. The child then finds
            // the variable, skips this block and plays in the same folder.
            setenv(kFolder, pattern.c_str(), 1);
        }
        return std::getenv(kFolder);
    }

private:
    static constexpr const char* kFolder = "TARVELIN_KILL_TEST_DIR";
};

TEST_F(Kill, AKillInTheMiddleOfAPlayLeavesTheCountersOfTheLastSettledOne) {
    const auto folder = killFolder();
    // The block runs in the child alone. SIGKILL cannot be caught, so no destructor and no exit
    // handler gets a chance to save: what the parent finds was on disk before the kill.
    EXPECT_EXIT(
        {
            start({folder});
            s().credits = 1000;
            playBothSpins(plain); // settled: 900 points
            arrange(holdsThen());
            tap(*s().spin_btn); // the next stake taken, its spin still turning
            advance(500);
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    // The child's second stake had brought its points to 800 in memory; the disk keeps the 900 of
    // the finished play. There is no `age`, as nothing deactivated the game.
    EXPECT_EQ(valuesOnDisk(folder),
              (Values{{"credits", 900}, {"bet", 100}, {"l", 10000}, {"highs", 10000}}));
}

TEST_F(Kill, AKillDuringTheBonusScreenKeepsTheDrawnPrizeForTheNextStart) {
    const auto folder = killFolder();
    // The prize is drawn in the child, whose memory the parent cannot see, so the child leaves the
    // expected sum in this file. Its stream is a temporary that closes at the end of its
    // statement, so the number is written out before the kill.
    const auto owed = folder / "points-with-the-prize";
    EXPECT_EXIT(
        {
            start({folder});
            s().credits = 500;
            playBothSpins([](const auto& r) { return r.hasScatterWin(); });
            advance(1500); // the bonus screen shows its cursor
            std::ofstream(owed) << s().credits + screen::wholeInt32(s().p1);
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    // Stays 0 if the child left no number, and the check against 400 then fails instead of
    // comparing with a made-up sum.
    std::int32_t expected = 0;
    std::ifstream(owed) >> expected;
    std::filesystem::remove(owed);
    // The parent now starts the game on the folder of the killed child, as the player's next run
    // would, and must find the prize in the points.
    start({folder});
    ASSERT_GT(expected, 400);
    EXPECT_EQ(s().credits, expected);
    EXPECT_EQ(s().creditxt->text(), std::to_string(expected));
}

} // namespace
