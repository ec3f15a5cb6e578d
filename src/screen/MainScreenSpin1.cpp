// Spin 1 of a base game play: the stake, the engine request, the reel spin and its sounds, the
// bet toggle, the end of spin 1 and the win blink.
#include "screen/MainScreen.h"

#include "platform/time/Timer.h"
#include "resultsGenerator/BLACKBOX.h"
#include "screen/movingcontrols.h"

#include <utility>

namespace screen {
namespace {

constexpr int kSpin1Travel = 40;
constexpr std::array<double, 3> kSpin1Seconds{2.1, 2.4, 2.7};
constexpr double kBlinkStepMs = 100;
constexpr int kBlinkShows = 2;
constexpr double kSpin1BonusDelayMs = 1000;

// The pictures that scroll past in spin 1: the next reel's position, 1 to 22, that position
// again, and 24.
std::vector<std::int32_t> spin1Strip(std::int32_t next) {
    // For next = 7 the strip is 7, 1 to 22, 7, 24: 25 pictures.
    std::vector<std::int32_t> values{next};
    for (std::int32_t v = 1; v <= 22; ++v) {
        values.push_back(v);
    }
    values.push_back(next);
    values.push_back(24);
    return values;
}

} // namespace

void MainScreen::spin() {
    play("Spin1sound", 0, 1);
    tom = soundTimer(1250, 3, "Tom", 1, 1, 250); // the drum: 1.25 s, 1.5 s, 1.75 s
    nudgeme = 0;
    rest2 = false;

    // The stake has to be chosen first, because the engine request and the debit below both depend
    // on it.
    chooseStake();
    Ispin1 = BLACKBOX().getBaseGameSpin1Results(credits > 0 ? Stake::STAKE_BASE_100 : stake);
    // chooseStake leaves bet1 alone when the 50 picture decides, so the amount to debit is taken
    // again from the picture.
    bet1 = bet50->visible() ? 50 : 100;
    // From here until the next settled step a deactivation leaves the stored counters alone, so
    // the stake of a half-finished play is not written.
    settle_.playStarted();
    debitStake();
    showRecord();
    showCoins();

    spin_btn->setEnabled(false);
    S1->setVisible(true);
    S2->setVisible(false);
    S3->setVisible(false);
    for (const auto& button : {line27, bet, rnfi}) {
        button->setEnabled(false);
    }
    showBlinkSprites(false);
    for (const auto& hold : {teni1, teni2, teni3}) {
        hold->setColor(WHITE);
    }
    releases_ = {};
    showHoldMarks({});

    setEndHandler(EndHandler::onEndRotation);
    const auto& positions = Ispin1->reelPositions();
    x1 = positions.at(0);
    x2 = positions.at(1);
    x3 = positions.at(2);
    wheel2 = wheelmatrix->wheels().at(2);
    startSpin1Reels();
}

void MainScreen::chooseStake() {
    if (bet50->visible()) {
        stake = Stake::STAKE_BASE_50;
    } else {
        stake = Stake::STAKE_BASE_100;
        bet1 = 100;
    }
    // Points on the counter overrule a chosen 50, even when they cannot cover the bet: with 30
    // points and the 50 picture showing, the stake becomes 100 and the picture follows.
    if (credits > 0) {
        stake = Stake::STAKE_BASE_100;
        bet1 = 100;
        showBetPicture(false);
    }
}

// One counter pays the whole bet, never a mix: with 60 points and a bet of 100 the points stay at
// 60 and the coins drop by 100.
void MainScreen::debitStake() {
    if (credits >= bet1) {
        credits -= std::int32_t(bet1);
        showPoints();
    } else {
        l -= bet1; // unchecked: coins may fall below 0
    }
    showBetPicture(bet1 == 50);
}

// Exactly one picture shows, and spin and chooseStake read the visibility of bet50 as the chosen
// bet, so a call here also decides the next stake.
void MainScreen::showBetPicture(bool fifty) {
    bet50->setVisible(fifty);
    bet100->setVisible(!fifty);
}

void MainScreen::startSpin1Reels() {
    const std::array<std::int32_t, 3> at{std::int32_t(x1), std::int32_t(x2), std::int32_t(x3)};
    for (int reel = 0; reel < 3; ++reel) {
        auto& spinner = controller(reel);
        spinner.SetIcons(spin1Strip(at[std::size_t((reel + 1) % 3)]));
        spinner.SetTransition("easeOutBack", kSpin1Travel, kSpin1Seconds[std::size_t(reel)]);
        spinner.BeginRotation(0, 0, 0);
    }
    // A second pass, so that all three reels have been started before the first one receives its
    // stop; a position of 5 makes the target 5, 6, 7.
    for (int reel = 0; reel < 3; ++reel) {
        const auto p = at[std::size_t(reel)];
        controller(reel).setTarget(p, p + 1, p + 2);
        controller(reel).gotAnswer();
    }
}

void MainScreen::onBetTouched() {
    if (betNextIsClick2_) {
        click2();
    } else {
        click1();
    }
}

void MainScreen::click1() {
    bet1 = 50;
    showBetPicture(true);
    tom = soundTimer(1, 1, "E1s", 1, 1);
    betNextIsClick2_ = true;
}

void MainScreen::click2() {
    bet1 = 100;
    showBetPicture(false);
    tom = soundTimer(1, 1, "E1s", 1, 1);
    betNextIsClick2_ = false;
}

// Picks what the next touch of the spin button does. The action starts as spin 2 and later
// branches replace it: a win with a new spin, nudges with the nudge run, and a bonus, set last
// through triggerBonus, with a new spin again. Moving a branch changes which outcome prevails.
void MainScreen::onEndRotation() {
    const auto record = Ispin1;
    if (record->hasHolds()) {
        tom00 = soundTimer(1, 1, "Holds", 1, 1);
    }
    setSpinAction(SpinAction::spin2);

    const bool win = record->hasWinlines();
    if (win) {
        settleLineWin(*record);
        setSpinAction(SpinAction::spin);
    }

    nudgeing = record->numNudges() > 0 && !win;
    if (nudgeing) {
        spin_btn->setEnabled(true);
        for (const auto& button : {bet, line27, rnfi}) {
            button->setEnabled(false);
        }
        lol = record->numNudges();
        showNudges();
        setSpinAction(SpinAction::runer);
    }
    showPickers(nudgeing);

    if (record->hasScatterWin()) {
        triggerBonus(kSpin1BonusDelayMs);
    }

    if (!win && !nudgeing && !record->hasScatterWin()) {
        showHoldsSuggested();
    } else {
        for (const auto& hold : {teni1, teni2, teni3}) {
            hold->setVisible(false);
        }
    }

    // After a win settleLineWin has already set these two buttons from the points held before it,
    // so this step leaves them alone.
    if (credits > 0 && !win) {
        line27->setEnabled(false);
        rnfi->setEnabled(false);
    }
    if (credits == 0) {
        for (const auto& button : {line27, rnfi, bet}) {
            button->setEnabled(false);
        }
    }
}

// A pattern shorter than three entries leaves the remaining reels unheld. The const view selects
// the read-only accessor, while testholds writes the player's choice into the same pattern.
std::array<bool, 3> MainScreen::suggestedHolds() const {
    std::array<bool, 3> held{};
    const auto& pattern = std::as_const(*Ispin1).holdsPattern();
    for (std::size_t reel = 0; reel < held.size() && reel < pattern.size(); ++reel) {
        held[reel] = pattern[reel];
    }
    return held;
}

// Colour, release flag, mark and spin action must change together: heldReels reads the colours,
// testholds the marks, and onHoldTouched the flags.
void MainScreen::showHoldsSuggested() {
    const auto held = suggestedHolds();
    const std::array<platform::Button*, 3> holds{teni1.get(), teni2.get(), teni3.get()};
    for (std::size_t reel = 0; reel < holds.size(); ++reel) {
        holds[reel]->setColor(held[reel] ? YELLOW : WHITE);
        holds[reel]->setVisible(true);
        releases_[reel] = held[reel];
    }
    setSpinAction(memberFor(held));
    showHoldMarks(held);
    spin_btn->setEnabled(true);
}

void MainScreen::winhighlight() {
    play("Changescreen22", 1, 1);
    p = 1;
    showBlinkSprites(true);
    blinkHideStep();
}

void MainScreen::showBlinkSprites(bool shown) {
    for (const auto& sprite : {boni, boni1, boni2}) {
        sprite->setVisible(shown);
    }
}

// The blink is a chain of one-tick timers, each made when the one before completes: hide, show,
// hide, after which the step counter has passed its end.
void MainScreen::blinkHideStep() {
    blink_ = platform::Timer::create(kBlinkStepMs, 1);
    onTimer(*blink_, platform::events::TIMER, [this] { showBlinkSprites(false); });
    onTimer(*blink_, platform::events::TIMER_COMPLETE, [this] {
        // Only hides count: p goes from 1 to 2 and a show follows, then from 2 to 3 and the blink
        // ends with the sprites hidden.
        ++p;
        if (p <= kBlinkShows) {
            blinkShowStep();
        }
    });
    blink_->start();
}

void MainScreen::blinkShowStep() {
    blink_ = platform::Timer::create(kBlinkStepMs, 1);
    onTimer(*blink_, platform::events::TIMER, [this] { showBlinkSprites(true); });
    onTimer(*blink_, platform::events::TIMER_COMPLETE, [this] { blinkHideStep(); });
    blink_->start();
}

} // namespace screen
