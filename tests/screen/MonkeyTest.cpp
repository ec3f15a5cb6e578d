// A seeded monkey plays both games for simulated hours with random touches anywhere on their
// controls and random pauses. Whenever the player enters the top game the monkey plays a few of
// its spins and leaves by its collect or line button (or runs out of points there); the base game
// then carries on from the counters the top game hands back.
//
// After every touch and every pause it keeps one money ledger across both games and both bonus
// screens: the coins plus points of the screen in play change only by stakes, line wins, bonus
// prizes, the record and the reset, and a collect, a hand-over or a 10,000 transfer moves none.
// It also checks that every counter is a sound whole number shown as it is, that every line win
// and prize is paid exactly once, that each top-game spin takes one stake, draws one record and
// is settled once, that no control of the top game is live while it is away or its reels turn,
// and that the game never gets stuck.
//
// TARVELIN_MONKEY_STEPS sets the number of steps per run (under the sanitizers the default is
// smaller); TARVELIN_MONKEY_SEED, a whole number from 1 up, replaces the seeds of the monkey, the
// shell and the engine, so that long runs can sweep seeds.
#include "MainScreenFixture.h"

#include "objects/HelpHost.h"
#include "platform/store/Store.h"
#include "platform/time/Timer.h"
#include "screenchange/NavigationEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <typeinfo>
#include <vector>

namespace {

using basegame::kFrameMs;
using screenchange::NavigationEvent;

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

// The seed of a run: TARVELIN_MONKEY_SEED when it is set, else the run's own.
std::uint32_t seedOr(std::uint32_t own) {
    const char* text = std::getenv("TARVELIN_MONKEY_SEED");
    if (!text) {
        return own;
    }
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || seed < 1 || seed > 0xFFFF'FFFFull) {
        ADD_FAILURE() << "TARVELIN_MONKEY_SEED must be a whole number from 1 to 4294967295, not \""
                      << text << "\"";
        return own;
    }
    return std::uint32_t(seed);
}

std::string wholeText(double value) {
    return std::to_string(std::int64_t(value));
}

struct Stats {
    int taps = 0, stakes = 0, wins = 0, bonuses = 0, topGames = 0, nudgeRuns = 0;
    int records = 0, resets = 0, gameOvers = 0, saves = 0;
    int topSpins = 0, topWins = 0, topBonuses = 0, transfers = 0, collects = 0, lineExits = 0;
    int runOuts = 0;
    double hours = 0;
};

using TopSpin = std::shared_ptr<ITopGameSpinResults>;

class Monkey {
public:
    Monkey(std::uint32_t seed, harness::Options options) : rng_(seed), h_(std::move(options)) {
        h_.finishLoading();
        h_.advance(2000 + kFrameMs);
        listen();
        total_ = money();
    }

    Stats run(int steps) {
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            if (top().inPlay()) {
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
    // A screen switch as the screen manager has just handled it, with the prizes the two bonus
    // screens held then.
    struct Move {
        std::string id;
        std::int32_t basePrize, topPrize;
    };

    screen::MainScreen& s() { return h_.base(); }
    screen::InGame& top() { return h_.top(); }
    screen::BonusGame& bonus() { return *h_.game().screenBonusGame; }
    screen::BonusGame2& bonus2() { return *h_.game().screenBonusGame2; }
    // The coins and points of the screen in play, which holds the current values.
    double money() { return top().inPlay() ? top().l + top().credits : s().l + s().credits; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution(lo, hi)(rng_); }

    // Logs what moves money outside the touches: every screen switch (it bubbles up to the
    // stage after the screen manager has handled it), every stop of the top game's reels and
    // every record the top game draws.
    void listen() {
        h_.stage().addEventListener(NavigationEvent::CHANGE_SCREEN, [this](platform::Event& e) {
            if (const auto* request = dynamic_cast<NavigationEvent*>(&e)) {
                moves_.push_back({request->id(), bonus().B1, bonus2().B1});
            }
        });
        top().wheelmatrix->addEventListener(screen::block::EVENT_END_ROTATION,
                                            [this](platform::Event&) {
                                                ++stops_;
                                                settled_.push_back(top().lastSpin());
                                            });
        auto draw = top().outcomes.spin;
        top().outcomes.spin = [this, draw](const Stake& stake) {
            ++draws_;
            return draw(stake);
        };
    }

    // What the reel stops and screen switches of the step just taken add to the money, each
    // checked to be paid once; the logs start anew.
    double accountMoves() {
        double added = 0;
        for (const auto& spin : settled_) {
            EXPECT_TRUE(settledSpins_.insert(spin).second) << "a top-game spin settled twice";
            added += double(spin->totalWinnings());
            stats_.topWins += spin->hasWinlines() ? 1 : 0;
        }
        for (const auto& move : moves_) {
            if (move.id == "playoff2") {
                EXPECT_TRUE(paidBonuses_.insert(s().Ibonus).second) << "a prize paid twice";
                EXPECT_EQ(move.basePrize, screen::wholeInt32(s().p1));
                added += move.basePrize;
                ++stats_.bonuses;
            } else if (move.id == "playoff4") {
                EXPECT_TRUE(paidTopBonuses_.insert(top().lastBonus()).second)
                    << "a top-game prize paid twice";
                EXPECT_EQ(move.topPrize, top().p1);
                EXPECT_EQ(std::uint32_t(move.topPrize), top().lastBonus()->prizeValue());
                added += move.topPrize;
                ++stats_.topBonuses;
            } else if (move.id == "playchangeline") {
                ++stats_.lineExits;
            }
        }
        settled_.clear();
        moves_.clear();
        return added;
    }

    // Follows the top game in and out of play: it takes the base game's counters on entry, the
    // base game takes its counters back on return, and no counter moves on the way.
    void followTopGame() {
        auto& t = top();
        if (t.inPlay() && !topInPlay_) {
            EXPECT_EQ(t.l, s().l);
            EXPECT_EQ(t.credits, s().credits);
            EXPECT_EQ(t.highs, s().highs);
            entryBase_ = {s().l, double(s().credits), double(s().highs)};
            ++stats_.topGames;
            enteredOnce_ = true;
            topTouches_ = 0;
            topBudget_ = int(uniform(3, 20));
        } else if (!t.inPlay() && topInPlay_) {
            EXPECT_EQ(s().l, t.l);
            EXPECT_EQ(s().credits, t.credits);
            EXPECT_EQ(s().highs, t.highs);
        }
        topInPlay_ = t.inPlay();
    }

    // One touch in the top game: mostly its spin button; after the visit's budget of touches,
    // its collect or line button. Then its own money effect: a stake or the record.
    void touchTopGame() {
        auto& t = top();
        ++topTouches_;
        ASSERT_LT(topTouches_, topBudget_ + 200) << "the top game does not hand back";
        const double coins = t.l;
        const auto points = t.credits;
        const auto record = t.highs;
        const double bet = t.bet1;
        const bool recordOffered = t.savehigh && t.savehigh->visible();
        const bool turning = t.reelsTurning();
        const int draws = draws_;

        tapAt(pickTopTarget());
        ++stats_.taps;

        if (draws_ != draws) {
            EXPECT_EQ(draws_, draws + 1) << "one record per spin";
            EXPECT_FALSE(turning) << "a spin started while a reel still turned";
            const std::int32_t taken = bet == 200 && points >= 200 ? 200 : points >= 100 ? 100 : 0;
            EXPECT_EQ(t.lastSpin()->stake(),
                      taken == 200 ? Stake::STAKE_TOP_200 : Stake::STAKE_TOP_100);
            EXPECT_EQ(t.credits, points - taken);
            EXPECT_EQ(t.l, coins);
            total_ -= taken;
            ++stats_.topSpins;
        } else if (t.highs != record || (recordOffered && !t.savehigh->visible())) {
            bankedTheRecord(t.highs, t.l, coins);
        }
        if (t.inPlay() != topInPlay_ && !moves_.empty() && moves_.back().id == "playoff") {
            ++stats_.collects;
        }
        total_ += accountMoves();
        followTopGame();
        expectMoney(total_, "a touch in the top game moves money only by a stake or the record");
    }

    // A press on a record button banks the coins as they stood and restarts them at 10,000: after
    // a stake from coins they may equal the record already, so the record need not change.
    void bankedTheRecord(std::int32_t record, double coinsAfter, double coinsBefore) {
        EXPECT_EQ(record, screen::wholeInt32(coinsBefore));
        EXPECT_EQ(coinsAfter, 10000);
        total_ += 10000 - coinsBefore;
        ++stats_.records;
    }

    platform::Point pickTopTarget() {
        auto& t = top();
        if (t.help && t.help->isOpen()) {
            return {62, 52 + t.y()};
        }
        const double roll = uniform(0, 100);
        // A player with a surplus above 10,000 plays on until it has moved into the coins.
        if (topTouches_ > topBudget_ && t.credits <= 10000) {
            return centre(roll < 50 ? *t.rnfi : *t.line);
        }
        if (roll < 70) {
            return centre(*t.spin_btn);
        }
        if (roll < 80) {
            return centre(*t.bet);
        }
        if (roll < 84 && t.savehigh) {
            return centre(*t.savehigh);
        }
        if (roll < 86) {
            return centre(*t.infi);
        }
        if (roll < 87) {
            deactivateAndCheckTheStore();
        }
        return {float(uniform(0, 1366)), float(uniform(0, 930))};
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
            bankedTheRecord(g.highs, g.l, coins);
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
        total_ += accountMoves();
        followTopGame();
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
        const bool inTopGame = top().inPlay();
        const double topCoins = top().l;
        h_.advance(ms);
        if (inTopGame && top().inPlay()) {
            // In a pause only the transfer moves the top game's coins.
            stats_.transfers += int((top().l - topCoins) / 10000);
        }
        for (const auto& move : moves_) {
            stats_.runOuts += move.id == "playoff" ? 1 : 0;
        }
        const double delta = money() - total_;
        const double moved = accountMoves();
        total_ += moved;
        followTopGame();
        const double rest = delta - moved;
        if (rest == 0) {
            return;
        }
        // The rest can only be a line win of the base game's play in progress.
        for (const auto& record : unpaidWins()) {
            const double won = record->winlineWins().front()->amountWon();
            if (rest == won) {
                paid_.insert(record);
                total_ += won;
                ++stats_.wins;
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
        ADD_FAILURE() << "money moved by " << delta << " in a pause, " << moved
                      << " of it by settled top-game spins and bonus prizes; "
                      << (inTopGame
                              ? "in the top game, last spin " + describeTopSpin()
                              : "in the base game, spin 1 " + describe(s().Ispin1) + ", spin 2 " +
                                    describe(s().Ispin2) + ", nudged " + describe(s().Ispinc))
                      << "; last touches:\n"
                      << lastTouches();
        total_ = money();
    }

    std::string describeTopSpin() {
        const auto& spin = top().lastSpin();
        if (!spin) {
            return "none";
        }
        return std::to_string(spin->winlineWins().size()) + " lines won " +
               std::to_string(spin->totalWinnings()) + (spin->hasScatterWin() ? ", bonus" : "") +
               ", points " + std::to_string(top().credits) + ", coins " + wholeText(top().l);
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

    // The prize drawn for a bonus screen that has not been paid into the points yet.
    std::int32_t prizeOwed() {
        if (top().inPlay()) {
            const auto& drawn = top().lastBonus();
            return drawn && !paidTopBonuses_.count(drawn) ? top().p1 : 0;
        }
        return s().Ibonus && !paidBonuses_.count(s().Ibonus) ? screen::wholeInt32(s().p1) : 0;
    }

    // The store after a deactivation holds the counters of the screen in play, its points with
    // a drawn prize still to be paid; while its reels turn, those of the last settled moment,
    // which the deactivation leaves as they were.
    void deactivateAndCheckTheStore() {
        auto store = platform::Store::open("tarvelinapp");
        const auto counters = [&store] {
            return std::vector{store->get("l"), store->get("credits"), store->get("highs")};
        };
        const auto settled = counters();
        const bool topInPlay = top().inPlay();
        const bool turning = topInPlay ? top().reelsTurning() : baseReelsTurning();
        h_.deactivate();
        ++stats_.saves;
        const double coins = topInPlay ? top().l : s().l;
        const auto points = (topInPlay ? top().credits : s().credits) + prizeOwed();
        const auto record = topInPlay ? top().highs : s().highs;
        if (turning) {
            EXPECT_EQ(counters(), settled) << "a deactivation in the middle of a spin";
        } else {
            EXPECT_EQ(store->get("l"), std::int64_t(coins));
            EXPECT_EQ(store->get("credits"), points);
            EXPECT_EQ(store->get("highs"), record);
        }
        EXPECT_EQ(store->get("bet"), std::int64_t(s().bet1));
        EXPECT_EQ(store->get("bet1"), std::int64_t(top().bet1));
    }

    bool baseReelsTurning() {
        const auto& wheels = s().wheelmatrix->wheels();
        return std::any_of(wheels.begin(), wheels.end(), [](const auto& reel) {
            return reel->state != screen::setimages::_STABLE_;
        });
    }

    void expectMoney(double expected, const char* why) {
        if (money() != expected) {
            ADD_FAILURE() << why << ": coins " << (top().inPlay() ? top().l : s().l) << " + points "
                          << (top().inPlay() ? top().credits : s().credits)
                          << (top().inPlay() ? " in the top game" : "") << ", expected " << expected
                          << "; last touches:\n"
                          << lastTouches();
            total_ = money();
        }
    }

    // Whether a touch at the centre of the button reaches it.
    bool reachable(const platform::Button& button) {
        const auto box = button.boundsIn(nullptr);
        auto* reached = h_.stage().hitTest({box.x + box.width / 2, box.y + box.height / 2});
        return button.enabled() && reached && button.contains(reached);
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
        checkTopGame(step);

        // The game goes on: within a while the spin button of the game in play can be touched
        // again, or the player is in a bonus.
        const bool playable = top().inPlay() ? reachable(*top().spin_btn) || bonus2().visible()
                                             : reachable(*g.spin_btn) || bonus().visible();
        if (playable) {
            lastPlayable_ = h_.now();
        }
        ASSERT_LT(h_.now() - lastPlayable_, kStuckMs)
            << "stuck at step " << step << (top().inPlay() ? " in the top game" : "") << ": action "
            << int(g.spinAction()) << ", handler " << int(g.endHandler()) << ", spin "
            << (g.spin_btn->enabled() ? "on" : "off") << ", help "
            << (g.help->isOpen() ? "open" : "closed") << "; last touches:\n"
            << lastTouches();
    }

    void checkTopGame(int step) {
        auto& t = top();
        const bool live =
            t.spin_btn->enabled() || t.bet->enabled() || t.rnfi->enabled() || t.line->enabled();
        EXPECT_FALSE(live && enteredOnce_ && !t.inPlay())
            << step << ": a control of the top game is live while it is away";
        EXPECT_FALSE(live && t.reelsTurning())
            << step << ": a control of the top game is live while its reels turn";
        EXPECT_EQ(draws_, stops_ + (t.reelsTurning() ? 1 : 0))
            << step << ": every top-game spin draws one record and stops once";
        if (!t.inPlay()) {
            return;
        }
        ASSERT_TRUE(std::isfinite(t.l)) << step;
        ASSERT_EQ(t.l, std::trunc(t.l)) << step;
        ASSERT_GE(t.credits, 0) << step;
        EXPECT_TRUE(t.bet1 == 100 || t.bet1 == 200) << step;
        EXPECT_EQ(t.bet200->visible(), t.bet1 == 200) << step;
        EXPECT_NE(t.bet100->visible(), t.bet200->visible()) << step;
        EXPECT_EQ(t.m_TextField->text(), wholeText(t.l)) << step;
        EXPECT_EQ(t.icreditxt->text(), wholeText(t.highs)) << step;
        if (!(t.countup && t.countup->running())) {
            EXPECT_EQ(t.creditxt->text(), wholeText(t.credits)) << step;
        }
        if (bonus2().visible()) {
            EXPECT_EQ(bonus2().B1, t.p1) << step;
            EXPECT_EQ(std::uint32_t(t.p1), t.lastBonus()->prizeValue()) << step;
        }
        EXPECT_EQ(baseCounters(), entryBase_)
            << step << ": the base game's counters moved while the top game held them";
    }

    std::array<double, 3> baseCounters() { return {s().l, double(s().credits), double(s().highs)}; }

    std::mt19937 rng_;
    harness::GameHarness h_;
    double total_ = 0;
    std::set<std::shared_ptr<IBaseGameSpinResults>> paid_;
    std::set<std::shared_ptr<IBaseGameBonusResults>> paidBonuses_;
    std::set<std::shared_ptr<ITopGameBonusResults>> paidTopBonuses_;
    std::set<TopSpin> settledSpins_;
    std::vector<TopSpin> settled_;
    std::vector<Move> moves_;
    int draws_ = 0, stops_ = 0;
    std::array<double, 3> entryBase_{};
    Stats stats_;
    int topTouches_ = 0, topBudget_ = 0;
    double lastPlayable_ = 0;
    bool overlaySeen_ = false, topInPlay_ = false, enteredOnce_ = false;
};

void report(const char* name, std::uint32_t seed, const Stats& s) {
    std::printf("%s, seed %u: %.1f simulated hours, %d touches, %d stakes, %d line wins, "
                "%d bonuses, %d nudge runs, %d records, %d game overs, %d resets, %d saves; "
                "top game: %d visits, %d spins, %d winning, %d bonuses, %d transfers, "
                "%d collects, %d line exits, %d run out\n",
                name, seed, s.hours, s.taps, s.stakes, s.wins, s.bonuses, s.nudgeRuns, s.records,
                s.gameOvers, s.resets, s.saves, s.topGames, s.topSpins, s.topWins, s.topBonuses,
                s.transfers, s.collects, s.lineExits, s.runOuts);
}

TEST(Monkey, PlaysForHoursFromAFreshStore) {
    const int steps = stepsPerRun();
    const auto seed = seedOr(7);
    const auto stats = Monkey(seed, {{}, seed, seed}).run(steps);
    report("fresh store", seed, stats);
    if (!::testing::Test::HasFailure()) {
        EXPECT_GT(stats.stakes, steps / 20);
        EXPECT_GT(stats.wins, 0);
    }
}

// A run from a store that holds those counters, in a folder of its own.
Stats runFromStore(const char* name, std::uint32_t seed, std::uint32_t engineSeed,
                   std::int64_t points, std::int64_t coins, std::int64_t record) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tarvelin-monkey-" + std::to_string(::getpid()));
    basegame::writeStore(folder, points, coins, record);
    Stats stats;
    {
        Monkey monkey(seed, {folder, seed, engineSeed});
        stats = monkey.run(stepsPerRun());
    }
    report(name, seed, stats);
    std::filesystem::remove_all(folder);
    return stats;
}

TEST(Monkey, PlaysForHoursFromAlmostNoCoins) {
    const auto seed = seedOr(11);
    const auto stats = runFromStore("almost no coins", seed, 2 * seed + 1, 0, 200, 500);
    if (!::testing::Test::HasFailure()) {
        EXPECT_GT(stats.stakes, stepsPerRun() / 20);
    }
}

// A surplus of points far above 10,000 moves one block per settled play in either game, so the
// top game's transfers are played too.
TEST(Monkey, PlaysForHoursFromABigSurplusOfPoints) {
    const auto seed = seedOr(13);
    const auto stats = runFromStore("big surplus", seed, 3 * seed + 2, 200000, 10000, 10000);
    if (::testing::Test::HasFailure()) {
        return;
    }
    EXPECT_GT(stats.stakes, stepsPerRun() / 20);
    EXPECT_GT(stats.topSpins, 0);
    if (seed == 13) {
        EXPECT_GT(stats.transfers, 0) << "the default run carries a surplus into the top game";
    }
}

} // namespace
