#pragma once
// A top game on the headless harness, loaded and entered, with its spins scripted or taken from
// the seeded engine, and small probes that record what a timer's ticks and completion see.

#include "objects/AnimatedSymbol.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "results/concrete/TopGameBonusResults.h"
#include "results/concrete/TopGameSpinResults.h"
#include "results/concrete/WinlineWin.h"
#include "resultsGenerator/BLACKBOX.h"
#include "screenchange/NavigationEvent.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ingametest {

inline constexpr double kFrameMs = 1000.0 / 60.0;

// A row of a parameterised table that says what it checks: gtest prints the name for the row
// and, through CaseName, names the case after it.
struct NamedCase {
    std::string_view name;
    friend std::ostream& operator<<(std::ostream& os, const NamedCase& c) { return os << c.name; }
};

// Names a case after its row's name: "chose 200 with 150 points" becomes Chose200With150Points.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string out;
        bool wordStart = true;
        for (const char ch : info.param.name) {
            const auto c = static_cast<unsigned char>(ch);
            if (std::isalnum(c)) {
                out += wordStart ? char(std::toupper(c)) : ch;
            }
            wordStart = !std::isalnum(c);
        }
        return out;
    }
};

// One winning line of a scripted record: the line code, the symbol's name, the prize.
struct Win {
    std::string_view code;
    std::string_view symbol; // must have static storage (a literal)
    std::uint32_t amount = 10;
};

// A spin record with those wins (ids from the codes, ascending), the bonus trigger when asked.
inline std::shared_ptr<ITopGameSpinResults> record(std::vector<Win> wins, bool scatter = false,
                                                   std::array<std::uint32_t, 3> positions = {3, 10,
                                                                                             17}) {
    auto r = std::make_shared<TopGameSpinResults>();
    r->reelPositions().assign(positions.begin(), positions.end());
    std::sort(wins.begin(), wins.end(), [](const Win& a, const Win& b) {
        return screen::ingame::lineIndex(a.code) < screen::ingame::lineIndex(b.code);
    });
    std::uint32_t total = 0;
    for (const auto& w : wins) {
        auto win = std::make_shared<WinlineWin>();
        win->setWinlineID(std::uint32_t(screen::ingame::lineIndex(w.code) + 1))
            .setAmountWon(w.amount);
        win->setSymbolName(w.symbol);
        r->winlineWins().push_back(win);
        total += w.amount;
    }
    r->setTotalWinnings(total);
    r->setHasScatterWin(scatter);
    return r;
}

// What a timer's own events see: the time of each tick and of the completion, and whether the
// cells watched were shown at each of them. Its listeners run after the screen's.
struct Probe {
    std::vector<double> ticks;
    double completedAt = -1;
    std::vector<bool> shownAtTicks;
    // How many sprites of the family were shown at the first tick.
    int familyShownAtFirstTick = -1;
    bool shownAtCompletion = true;

    Probe(platform::Timer& timer, const screen::InGame::Family& family, std::array<int, 3> cells) {
        const auto shown = [&family, cells] {
            bool all = true;
            for (int c : cells) {
                all = all && family[std::size_t(c)]->visible();
            }
            return all;
        };
        timer.addEventListener(platform::events::TIMER, [this, shown, &family](platform::Event&) {
            ticks.push_back(platform::Clock::main().now());
            shownAtTicks.push_back(shown());
            if (familyShownAtFirstTick < 0) {
                familyShownAtFirstTick = int(std::count_if(
                    family.begin(), family.end(), [](const auto& s) { return s->visible(); }));
            }
        });
        timer.addEventListener(
            platform::events::TIMER_COMPLETE, [this, &family, cells](platform::Event&) {
                completedAt = platform::Clock::main().now();
                shownAtCompletion = false;
                for (int c : cells) {
                    shownAtCompletion = shownAtCompletion || family[std::size_t(c)]->visible();
                }
            });
    }
    // How long the line stayed lit: from its first tick to its completion.
    double heldMs() const { return ticks.empty() ? -1 : completedAt - ticks.front(); }
};

// The cells of a line code.
inline std::array<int, 3> cellsOf(std::string_view code) {
    return screen::ingame::lineCells(screen::ingame::lineIndex(code));
}

class TopGameTest : public ::testing::Test {
protected:
    harness::GameHarness h;
    screen::InGame& top = h.top();
    // Scripted spins, taken first; the seeded engine serves when none is left.
    std::deque<std::shared_ptr<ITopGameSpinResults>> script;
    std::vector<Stake> stakes;
    std::uint32_t bonusPrize = 1000;
    std::vector<double> stops;

    void SetUp() override {
        h.finishLoading();
        top.outcomes.spin = [this](const Stake& s) {
            stakes.push_back(s);
            if (script.empty()) {
                return BLACKBOX().getTopGameSpinResults(s);
            }
            auto next = script.front();
            script.pop_front();
            return next;
        };
        top.outcomes.bonus = [this](const Stake& s) {
            auto b = std::make_shared<TopGameBonusResults>();
            b->setStake(s);
            b->setPrizeValue(bonusPrize);
            return std::shared_ptr<ITopGameBonusResults>(b);
        };
        top.wheelmatrix->addEventListener(screen::block::EVENT_END_ROTATION,
                                          [this](platform::Event&) { stops.push_back(h.now()); });
    }

    // Enters the top game from the base game with those counters ("play2": in view 0.5 s on).
    void enter(std::int32_t points, double coins = 5000, std::int32_t record = 10000) {
        h.base().credits = points;
        h.base().l = coins;
        h.base().highs = record;
        screenchange::NavigationEvent::send(h.base(), "play2");
        h.advance(500 + 2 * kFrameMs);
    }

    // The line button, and the exit slide run to its end.
    void leaveByLine() {
        h.tap(*top.line);
        h.advance(600);
    }

    void advanceTo(double t) {
        if (t > h.now()) {
            h.advance(t - h.now());
        }
    }

    // Touches spin and runs the clock until the reels have stopped; returns the stop time.
    double spinToStop() {
        const auto before = stops.size();
        h.tap(*top.spin_btn);
        for (int frame = 0; frame < 400 && stops.size() == before; ++frame) {
            h.advance(kFrameMs);
        }
        EXPECT_GT(stops.size(), before) << "the reels did not stop";
        return stops.empty() ? h.now() : stops.back();
    }

    // Lets a bonus screen that opened run to its hand-back (or hands back at once when it has
    // no run of its own).
    void finishBonus() {
        auto& bonus = *h.game().screenBonusGame2;
        for (int i = 0; i < 120 && bonus.visible(); ++i) {
            h.advance(500);
        }
        if (bonus.visible()) {
            bonus.gogli();
        }
    }

    // Runs the clock until the controls are back after a winning spin (at most `ms`).
    void untilControlsBack(double ms = 60000) {
        const double end = h.now() + ms;
        while (!top.spin_btn->enabled() && h.now() < end) {
            h.advance(kFrameMs);
        }
    }

    // The sounds played from `since` on, as keys.
    std::vector<std::string> soundsSince(double since) const {
        std::vector<std::string> keys;
        for (const auto& s : h.sounds()) {
            if (s.atMs >= since) {
                keys.push_back(s.key);
            }
        }
        return keys;
    }

    // The times of the plays of `key` from `since` on, relative to `since`.
    std::vector<double> playsOf(std::string_view key, double since) const {
        std::vector<double> times;
        for (const auto& s : h.sounds()) {
            if (s.key == key && s.atMs >= since) {
                times.push_back(s.atMs - since);
            }
        }
        return times;
    }

    bool anySpriteShown() const {
        for (const auto* family : {&top.boni, &top.loni, &top.koni, &top.soni, &top.oboni,
                                   &top.goni, &top.gggoni, &top.ggoni, &top.iboni}) {
            for (const auto& sprite : *family) {
                if (sprite->visible()) {
                    return true;
                }
            }
        }
        return false;
    }

    std::array<bool, 4> controls() const {
        return {top.spin_btn->enabled(), top.bet->enabled(), top.rnfi->enabled(),
                top.line->enabled()};
    }
};

inline constexpr std::array<bool, 4> kAllOn = {true, true, true, true};
inline constexpr std::array<bool, 4> kAllOff = {false, false, false, false};

} // namespace ingametest
