// The win-line show after a spin with line wins. Each line has a timer per pass; a line's
// timer ticks twice or more, 1 ms apart, unless its first tick finds the line won by an animated
// symbol and stretches the delay to the line's hold time, and the timer's completion starts the
// timer of the next line in the pass's order.
//
// First pass: the win frames light each winning line in turn; at its end the second pass
// starts, the cash register sounds and the points display is refreshed. Beside it a count-up
// rolls 2 to 101 through the points display. Second pass: the symbol animations play on each
// winning line in turn; the end of line "012" brings the controls back while the top game is in
// play; after the last line the timers are made anew and it starts over, until the next spin
// stops it.
#include "screen/InGame.h"

#include "objects/AnimatedSymbol.h"
#include "platform/time/Timer.h"

namespace screen {
namespace {

constexpr double kTickMs = 1;
constexpr int kFirstPassTicks = 2;
constexpr double kSecondPassHoldMs = 1000;
constexpr double kRefreshMs = 10;
constexpr double kRefreshStep = 100;
const int kMiddleRow = ingame::lineIndex("012");

platform::Timer& timerOf(platform::Event& event) {
    return *static_cast<platform::Timer*>(event.currentTarget());
}

// The state string that a line won by `name` holds.
bool wonBy(const std::string& state, std::string_view name, int line) {
    const auto code = ingame::lineCode(line);
    return state.size() == name.size() + code.size() && state.starts_with(name) &&
           state.ends_with(code);
}

void showOnLine(const InGame::Family& family, int line, bool shown) {
    for (const int cell : ingame::lineCells(line)) {
        family[std::size_t(cell)]->setVisible(shown);
    }
}

} // namespace

void InGame::makeSecondPassTimers(int repeatsForMiddle, int repeatsOthers) {
    for (int i = 0; i < ingame::kLines; ++i) {
        const bool middleFirst = ingame::lineCode(i).front() == '0';
        tlimogg[std::size_t(i)] =
            platform::Timer::create(kTickMs, middleFirst ? repeatsForMiddle : repeatsOthers);
    }
}

void InGame::makeFirstPassTimers() {
    for (auto& timer : tlimog) {
        timer = platform::Timer::create(kTickMs, kFirstPassTicks);
    }
}

void InGame::attachFirstPass() {
    for (int turn = 0; turn < ingame::kLines; ++turn) {
        auto& timer = *tlimog[std::size_t(ingame::kFirstPass[std::size_t(turn)].line)];
        timer.addEventListener(platform::events::TIMER,
                               whileAlive([this, turn](platform::Event& e) { ttlimog(turn, e); }));
        timer.addEventListener(platform::events::TIMER_COMPLETE,
                               whileAlive([this, turn](platform::Event&) { tcherryfo(turn); }));
    }
}

void InGame::attachSecondPass() {
    for (int step = 0; step < ingame::kLines; ++step) {
        auto& timer = *tlimogg[std::size_t(ingame::kSecondPass[std::size_t(step)])];
        timer.addEventListener(platform::events::TIMER,
                               whileAlive([this, step](platform::Event& e) { ttlimogg(step, e); }));
        timer.addEventListener(platform::events::TIMER_COMPLETE,
                               whileAlive([this, step](platform::Event&) { tcherryfoo(step); }));
    }
}

void InGame::ttlimog(int turn, platform::Event& tick) {
    const auto& t = ingame::kFirstPass[std::size_t(turn)];
    const auto& state = iconiLines[std::size_t(t.line)];
    for (const auto symbol : ingame::kFirstPassTests) {
        if (wonBy(state, ingame::kAnimatedNames[std::size_t(symbol)], t.line)) {
            showOnLine(iboni, t.line, true);
            timerOf(tick).setDelay(t.holdMs[std::size_t(symbol)]);
            return;
        }
    }
}

void InGame::tcherryfo(int turn) {
    const int line = ingame::kFirstPass[std::size_t(turn)].line;
    showOnLine(iboni, line, false);
    if (turn + 1 < ingame::kLines) {
        tlimog[std::size_t(ingame::kFirstPass[std::size_t(turn + 1)].line)]->start();
        return;
    }
    tlimogg[std::size_t(kMiddleRow)]->start();
    cashreg();
    startPointsRefresh();
}

void InGame::startPointsRefresh() {
    count = platform::Timer::create(kRefreshMs);
    count->addEventListener(platform::events::TIMER, whileAlive([this](platform::Event& e) {
                                timerOf(e).stop();
                                lili = 0;
                                count2 = platform::Timer::create(kRefreshMs);
                                count2->addEventListener(platform::events::TIMER,
                                                         whileAlive([this](platform::Event& tick) {
                                                             if (lili >= credits) {
                                                                 timerOf(tick).stop();
                                                                 showCount(creditxt, credits);
                                                             } else {
                                                                 showCount(creditxt, credits);
                                                                 lili += kRefreshStep;
                                                             }
                                                         }));
                                count2->start();
                            }));
    count->start();
    lili = 0;
}

void InGame::counterstart() {
    showCount(icreditxt, highs);
    ++counti;
    showCount(creditxt, counti);
}

void InGame::counterstart2() {
    showCount(icreditxt, highs);
    showCount(creditxt, credits);
}

void InGame::ttlimogg(int step, platform::Event& tick) {
    const int line = ingame::kSecondPass[std::size_t(step)];
    const auto& state = iconiLines[std::size_t(line)];
    for (std::size_t s = 0; s < ingame::kAnimatedCount; ++s) {
        if (wonBy(state, ingame::kAnimatedNames[s], line)) {
            showOnLine(familyOf(ingame::Animated(s)), line, true);
            timerOf(tick).setDelay(kSecondPassHoldMs);
            return;
        }
    }
}

void InGame::tcherryfoo(int step) {
    const int line = ingame::kSecondPass[std::size_t(step)];
    if (line == kMiddleRow) {
        // The show cycles on while the screen is away; only a top game in play gets them back.
        enableControls();
    }
    for (std::size_t s = 0; s < ingame::kAnimatedCount; ++s) {
        showOnLine(familyOf(ingame::Animated(s)), line, false);
    }
    if (step + 1 < ingame::kLines) {
        tlimogg[std::size_t(ingame::kSecondPass[std::size_t(step + 1)])]->start();
    } else {
        restartSecondPass();
    }
}

void InGame::restartSecondPass() {
    // Every timer replaced here has run to its end; the one whose completion is running now is
    // kept alive by the clock until its dispatch returns.
    makeSecondPassTimers(5, 5);
    attachSecondPass();
    tlimogg[std::size_t(kMiddleRow)]->start();
}

} // namespace screen
