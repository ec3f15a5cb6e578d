// The end of spin 2: it settles the play from the spin-2 record and then runs the money checks.
#include "screen/MainScreen.h"

#include "platform/time/Timer.h"

namespace screen {
namespace {
constexpr double kSpin2BonusDelayMs = 100;
} // namespace

void MainScreen::onEndRotation1() {
    const auto record = Ispin2;
    showHoldMarks({});
    setSpinAction(SpinAction::spin);
    for (const auto& button : {spin_btn, bet, rnfi}) {
        button->setEnabled(true);
    }

    const bool win = record->hasWinlines();
    if (win) {
        const bool hadPoints = credits > 0;
        for (const auto& button : {line27, spin_btn, bet, rnfi}) {
            button->setEnabled(hadPoints);
        }
        winhighlight();
        payLineWin(*record);
        if (!line27->enabled()) {
            switchToTopGame();
        }
    }

    if (record->hasScatterWin()) {
        spin_btn->setEnabled(false);
        bet->setEnabled(false);
        totev = platform::Timer::create(kSpin2BonusDelayMs, 1);
        onTimer(*totev, platform::events::TIMER, [this] { mytev(); });
        totev->start();
        askBonusPrize();
        setSpinAction(SpinAction::spin);
    }

    nudgeing = record->numNudges() > 0 && !win;
    if (nudgeing) {
        lol = record->numNudges();
        showNudges();
        spin_btn->setEnabled(true);
        for (const auto& button : {bet, rnfi, line27}) {
            button->setEnabled(false);
        }
        setSpinAction(SpinAction::runer);
    }
    showPickers(nudgeing);
    Ispinc = record;

    if (!nudgeing) {
        if (credits > 0 && !win) {
            line27->setEnabled(true);
            rnfi->setEnabled(true);
        }
        if (credits == 0) {
            line27->setEnabled(false);
            rnfi->setEnabled(false);
        }
    }

    gameOverCheck();
    showCoins();
    recordCheck();
    transferBlock();
}

} // namespace screen
