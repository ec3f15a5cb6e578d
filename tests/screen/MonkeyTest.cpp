// A seeded monkey plays the base game for simulated hours with random touches anywhere on its
// controls and random pauses. After every step it checks that money is conserved (coins plus
// points change only by stakes, line wins, bonus prizes, the record and the reset), that every
// counter is a sound whole number shown as it is, that every line win is paid exactly once, and
// that the game never gets stuck. Whenever the player enters the top game the monkey plays a few
// of its spins and leaves by its collect or line button (or runs out of points there); the base
// game then carries on from the counters the top game hands back.
//
// TARVELIN_MONKEY_STEPS sets the number of steps per run; under the sanitizers the default is
// smaller.
#include "MainScreenFixture.h"

#include "platform/store/Store.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <typeinfo>

namespace {

using basegame::kFrameMs;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSteps = 1200;
#else
constexpr int kDefaultSteps = 6000;
#endif
// Longest virtual time the spin button may stay out of reach while the monkey keeps touching.
constexpr double kStuckMs = 300'000;

int stepsPerRun() {
    if (const char* steps = std::getenv("TARVELIN_MONKEY_STEPS")) {
        return std::max(1, std::atoi(steps));
    }
    return kDefaultSteps;
}

std::string wholeText(double value) {
    return std::to_string(std::int64_t(value));
}

struct Stats {
    int taps = 0, stakes = 0, wins = 0, bonuses = 0, topGames = 0, nudgeRuns = 0;
    int records = 0, resets = 0, gameOvers = 0, saves = 0;
    double hours = 0;
};

class Monkey {
public:
    Monkey(std::uint32_t seed, harness::Options options) : rng_(seed), h_(std::move(options)) {
        h_.finishLoading();
        h_.advance(2000 + kFrameMs);
        total_ = money();
    }

    Stats run(int steps) {
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            if (h_.top().inPlay()) {
                touchTopGame();
            } else {
                touchSomething();
            }
            pause();
            check(step);
        }
        stats_.hours = h_.now() / 3'600'000.0;

        return stats_;
    }

private:
    screen::MainScreen& s() { return h_.base(); }
    screen::BonusGame& bonus() { return *h_.game().screenBonusGame; }
    double money() { return s().l + s().credits; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution(lo, hi)(rng_); }

    // One touch in the top game: mostly its spin button; after the visit's budget of touches,
    // its collect or line button.
    void touchTopGame() {
        auto& top = h_.top();
        if (topTouches_ == 0) {
            ++stats_.topGames;
            topBudget_ = int(uniform(3, 20));
        }
        ++topTouches_;
        ASSERT_LT(topTouches_, topBudget_ + 200) << "the top game does not hand back";
        const double roll = uniform(0, 100);
        if (top.help && top.help->isOpen()) {
            tapAt({62, 52 + top.y()});
        } else if (topTouches_ > topBudget_) {
            tapAt(centre(roll < 50 ? *top.rnfi : *top.line));
        } else if (roll < 75) {
            tapAt(centre(*top.spin_btn));
        } else if (roll < 85) {
            tapAt(centre(*top.bet));
        } else {
            tapAt({float(uniform(0, 1366)), float(uniform(0, 930))});
        }
        if (!top.inPlay()) {
            cameBack();
        }
    }

    // Back from the top game: the base game holds what the top game handed back.
    void cameBack() {
        auto& top = h_.top();
        EXPECT_EQ(s().l, top.l);
        EXPECT_EQ(s().credits, top.credits);
        EXPECT_EQ(s().highs, top.highs);
        total_ = money();
        topTouches_ = 0;
    }

    static platform::Point centre(const platform::DisplayObject& o) {
        const auto box = o.boundsIn(nullptr);
        return {box.x + box.width / 2, box.y + box.height / 2};
    }

    // One touch somewhere on the screen's controls (or anywhere), then its own money effect.
    void touchSomething() {
        auto& g = s();
        const double coins = g.l;
        const auto points = g.credits;
        const auto record = g.highs;
        const auto spin1 = g.Ispin1;
        const bool fifty = g.bet50->visible();
        const bool over = g.background2->parent() && g.background2->visible();
        const bool recordOffered = g.savehigh->parent() && g.savehigh->visible();
        const auto action = g.spinAction();
        const bool spinOn = g.spin_btn->enabled();
        const auto unpaid = unpaidWins();

        tapAt(pickTarget());
        ++stats_.taps;

        if (g.Ispin1 != spin1) {
            EXPECT_TRUE(unpaid.empty()) << "a new play began with a line win still unpaid";
            const double bet = points > 0 ? 100 : (fifty ? 50 : 100);
            if (points >= bet) {
                EXPECT_EQ(g.credits, points - std::int32_t(bet));
                EXPECT_EQ(g.l, coins);
            } else {
                EXPECT_EQ(g.l, coins - bet);
                EXPECT_EQ(g.credits, points);
            }
            total_ -= bet;
            ++stats_.stakes;
        } else if (g.highs != record || (recordOffered && !g.savehigh->visible())) {
            // A press banks the coins as they stand: after a stake from coins they may equal the
            // record already, so the record number need not change.
            EXPECT_EQ(g.highs, screen::wholeInt32(coins));
            EXPECT_EQ(g.l, 10000);
            total_ += 10000 - coins;
            ++stats_.records;
        } else if (over && !g.background2->visible()) {
            EXPECT_EQ(coins, 0);
            EXPECT_EQ(g.l, 10000);
            total_ += 10000;
            ++stats_.resets;
        }
        if (action == screen::MainScreen::SpinAction::runer && spinOn &&
            g.spinAction() == screen::MainScreen::SpinAction::runer && !g.spin_btn->enabled()) {
            ++stats_.nudgeRuns;
        }
        expectMoney(total_, "a touch moves money only by a stake, the record or the reset");
    }

    platform::Point pickTarget() {
        auto& g = s();
        if (g.help->isOpen() && uniform(0, 1) < 0.3) {
            return {62, 52 + g.y()}; // a player closes the help soon
        }
        const double roll = uniform(0, 100);
        if (roll < 40) {
            return centre(*g.spin_btn);
        }
        if (roll < 58) {
            return centre(*std::array{g.teni1, g.teni2, g.teni3}[std::size_t(uniform(0, 3))]);
        }
        if (roll < 64) {
            return centre(*g.bet);
        }
        if (roll < 69) {
            return centre(*g.rnfi);
        }
        if (roll < 73) {
            return centre(*g.line27);
        }
        if (roll < 74) {
            return centre(*g.infi);
        }
        if (roll < 80) {
            return {62, 52 + g.y()}; // the help's exit, or the record button beneath it
        }
        if (roll < 84) {
            return centre(*g.savehigh);
        }
        if (roll < 90) {
            return {683, 820 + g.y()}; // the reset button
        }
        if (roll < 91) {
            deactivateAndCheckTheStore();
        }
        return {float(uniform(0, 1366)), float(uniform(0, 930))};
    }

    std::vector<std::string> trace_; // the last touches, for a report

    std::string lastTouches() const {
        std::string all;
        for (const auto& line : trace_) {
            all += line + "\n";
        }
        return all;
    }

    void tapAt(platform::Point point) {
        auto* reached = h_.stage().hitTest(point);
        trace_.push_back(std::to_string(int(h_.now())) + " ms: tap " +
                         std::to_string(int(point.x)) + "," + std::to_string(int(point.y)) + " " +
                         (reached ? typeid(*reached).name() : "-"));
        if (trace_.size() > 20) {
            trace_.erase(trace_.begin());
        }
        h_.tap(point.x, point.y);
    }

    void pause() {
        const double roll = uniform(0, 1);
        const double ms = roll < 0.75   ? uniform(16, 1500)
                          : roll < 0.97 ? uniform(1500, 6000)
                                        : uniform(20000, 60000);
        const bool inTopGame = h_.top().inPlay();
        h_.advance(ms);
        if (inTopGame) {
            if (!h_.top().inPlay()) {
                cameBack();
            }
            return;
        }
        const double delta = money() - total_;
        if (delta == 0) {
            return;
        }
        // A prize is paid once its bonus has handed back.
        const bool prizePaid = s().Ibonus && !paidBonuses_.count(s().Ibonus) && !s().bonusPending();
        const double prize = prizePaid ? screen::wholeInt32(s().p1) : 0;
        if (prizePaid && delta == prize) {
            payBonus();
            return;
        }
        for (const auto& record : unpaidWins()) {
            const double won = record->winlineWins().front()->amountWon();
            if (delta == won || (prizePaid && delta == won + prize)) {
                paid_.insert(record);
                total_ += won;
                ++stats_.wins;
                if (delta != won) {
                    payBonus();
                }
                return;
            }
        }
        const auto describe = [&](const std::shared_ptr<IBaseGameSpinResults>& r) {
            if (!r) {
                return std::string("none");
            }
            return std::string(r->hasWinlines() ? "win " : "no win ") +
                   (r->hasWinlines() ? std::to_string(r->winlineWins()[0]->amountWon()) : "") +
                   (paid_.count(r) ? " paid" : "") + " nudges " + std::to_string(r->numNudges());
        };
        ADD_FAILURE() << "money moved by " << delta << " with no win to pay; spin 1 "
                      << describe(s().Ispin1) << ", spin 2 " << describe(s().Ispin2) << ", nudged "
                      << describe(s().Ispinc) << "; last touches:\n"
                      << lastTouches();
        total_ = money();
    }

    void payBonus() {
        paidBonuses_.insert(s().Ibonus);
        total_ += screen::wholeInt32(s().p1);
        ++stats_.bonuses;
    }

    // The winning records of the play in progress that have not been paid yet.
    std::vector<std::shared_ptr<IBaseGameSpinResults>> unpaidWins() {
        std::vector<std::shared_ptr<IBaseGameSpinResults>> wins;
        for (const auto& record : {std::shared_ptr<IBaseGameSpinResults>(s().Ispin1),
                                   std::shared_ptr<IBaseGameSpinResults>(s().Ispin2), s().Ispinc}) {
            if (record && record->hasWinlines() && !paid_.count(record)) {
                wins.push_back(record);
            }
        }
        return wins;
    }

    void deactivateAndCheckTheStore() {
        h_.deactivate();
        ++stats_.saves;
        auto store = platform::Store::open("tarvelinapp");
        const bool topInPlay = h_.top().inPlay();
        const double coins = topInPlay ? h_.top().l : s().l;
        const auto points = topInPlay ? h_.top().credits : s().credits;
        EXPECT_EQ(store->get("l"), std::int64_t(coins));
        EXPECT_EQ(store->get("credits"), points);
        EXPECT_EQ(store->get("bet"), std::int64_t(s().bet1));
    }

    void expectMoney(double expected, const char* why) {
        if (money() != expected) {
            ADD_FAILURE() << why << ": coins " << s().l << " + points " << s().credits
                          << ", expected " << expected;
            total_ = money();
        }
    }

    void check(int step) {
        auto& g = s();
        ASSERT_TRUE(std::isfinite(g.l)) << step;
        ASSERT_EQ(g.l, std::trunc(g.l)) << step;
        ASSERT_GE(g.credits, 0) << step;
        ASSERT_GE(g.lol, 0) << step;
        ASSERT_EQ(g.lol, std::trunc(g.lol)) << step;
        ASSERT_NE(g.bet50->visible(), g.bet100->visible()) << step;
        EXPECT_EQ(g.m_TextField->text(), wholeText(g.l)) << step;
        EXPECT_EQ(g.creditxt->text(), wholeText(g.credits)) << step;
        EXPECT_EQ(g.wintxt->text(), wholeText(g.highs)) << step;
        if (bonus().visible()) {
            EXPECT_EQ(bonus().B1, screen::wholeInt32(g.p1)) << step;
            EXPECT_EQ(g.p1, g.Ibonus->prizeValue()) << step;
        }
        if (g.background2->parent() && g.background2->visible() && !overlaySeen_) {
            ++stats_.gameOvers;
        }
        overlaySeen_ = g.background2->parent() && g.background2->visible();

        // The game goes on: within a while the spin button can be touched again, or the
        // player is in the bonus or the top game.
        const auto box = g.spin_btn->boundsIn(nullptr);
        auto* reached = h_.stage().hitTest({box.x + box.width / 2, box.y + box.height / 2});
        const bool playable = g.spin_btn->enabled() && reached && g.spin_btn->contains(reached);
        if (playable || bonus().visible() || h_.top().inPlay()) {
            lastPlayable_ = h_.now();
        }
        ASSERT_LT(h_.now() - lastPlayable_, kStuckMs)
            << "stuck at step " << step << ": action " << int(g.spinAction()) << ", handler "
            << int(g.endHandler()) << ", spin " << (g.spin_btn->enabled() ? "on" : "off")
            << ", reached " << (reached ? typeid(*reached).name() : "nothing") << ", help "
            << (g.help->isOpen() ? "open" : "closed") << "; last touches:\n"
            << lastTouches();
    }

    std::mt19937 rng_;
    harness::GameHarness h_;
    double total_ = 0;
    std::set<std::shared_ptr<IBaseGameSpinResults>> paid_;
    std::set<std::shared_ptr<IBaseGameBonusResults>> paidBonuses_;
    Stats stats_;
    int topTouches_ = 0, topBudget_ = 0;
    double lastPlayable_ = 0;
    bool overlaySeen_ = false;
};

void report(const char* name, const Stats& s) {
    std::printf("%s: %.1f simulated hours, %d touches, %d stakes, %d line wins, %d bonuses, "
                "%d top games, %d nudge runs, %d records, %d game overs, %d resets, %d saves\n",
                name, s.hours, s.taps, s.stakes, s.wins, s.bonuses, s.topGames, s.nudgeRuns,
                s.records, s.gameOvers, s.resets, s.saves);
}

TEST(Monkey, PlaysForHoursFromAFreshStore) {
    const int steps = stepsPerRun();
    const auto stats = Monkey(7, {{}, 7, 7}).run(steps);
    report("fresh store", stats);
    EXPECT_GT(stats.stakes, steps / 20);
    EXPECT_GT(stats.wins, 0);
}

TEST(Monkey, PlaysForHoursFromAlmostNoCoins) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tarvelin-monkey-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("TARVELIN_STORE_DIR", folder.c_str(), 1);
    platform::Store::closeAll();
    {
        auto store = platform::Store::open("tarvelinapp");
        store->set("credits", 0);
        store->set("l", 200);
        store->set("highs", 500);
        store->flush();
    }
    platform::Store::closeAll();
    const int steps = stepsPerRun();
    Stats stats;
    {
        Monkey monkey(11, {folder, 11, 23});
        stats = monkey.run(steps);
    }
    report("almost no coins", stats);
    EXPECT_GT(stats.stakes, steps / 20);
    std::filesystem::remove_all(folder);
}

} // namespace
