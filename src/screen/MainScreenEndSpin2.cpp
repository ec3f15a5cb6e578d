// The end of spin 2: it settles the play from the spin-2 record and then runs the money checks.
#include "screen/MainScreen.h"

namespace screen {
namespace {
constexpr double kSpin2BonusDelayMs = 100;
} // namespace

void MainScreen::onEndRotation1() {
    const auto record = Ispin2;
    showHoldMarks({});
    setSpinAction(SpinAction::spin);
    // Enabled before the outcome is settled, so that settleLineWin, triggerBonus and the nudge
    // branch can take buttons away again; run after them, this loop would undo their locks.
    for (const auto& button : {spin_btn, bet, rnfi}) {
        button->setEnabled(true);
    }

    const bool win = record->hasWinlines();
    if (win) {
        settleLineWin(*record);
    }
    if (record->hasScatterWin()) {
        triggerBonus(kSpin2BonusDelayMs);
    }

    // A line win takes precedence over nudges: a record with 3 nudges and a win leaves nudgeing
    // false, and no run is offered.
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

    // Needs triggerBonus to have run first: its bonusPending_ holds back the reset at 0 points and
    // 0 coins while a prize is owed.
    gameOverCheck();
    showCoins();
    recordCheck();
    transferBlock();
}

} // namespace screen
