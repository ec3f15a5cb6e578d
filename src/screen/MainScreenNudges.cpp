// The nudge run: the reel pickers, the run's timer, one nudge per tick, and the evaluation after
// each nudge that ends the run with a win, a bonus trigger, or the holds for spin 2.
#include "screen/MainScreen.h"

#include "platform/audio/Audio.h"
#include "platform/time/Timer.h"
#include "resultsGenerator/BLACKBOX.h"
#include "screen/movingcontrols.h"

namespace screen {
namespace {

constexpr double kNudgeIntervalMs = 1000;
constexpr double kNudgeBonusDelayMs = 1000;
// The engine's value of each reel; reel 3 is 3, which the engine maps to the third reel.
constexpr std::int32_t kReel1 = 0, kReel2 = 1, kReel3 = 3;

} // namespace

void MainScreen::Tonir1() {
    nudgeme = kReel1;
}
void MainScreen::Tonir2() {
    nudgeme = kReel2;
}
void MainScreen::Tonir3() {
    nudgeme = kReel3;
}

void MainScreen::showPickers(bool shown) {
    for (const auto& picker : {toni1, toni2, toni3}) {
        picker->setVisible(shown);
    }
}

void MainScreen::runer() {
    tom = soundTimer(1, 1, "SND_QUIE", 0, int(lol));
    for (const auto& button : {spin_btn, bet, line27, rnfi}) {
        button->setEnabled(false);
    }
    for (const auto& hold : {teni1, teni2, teni3}) {
        hold->setVisible(false);
    }
    // Made with a short delay and then set to a second, which restarts its interval.
    nm = platform::Timer::create(100, int(lol));
    nm->start();
    nm->setDelay(kNudgeIntervalMs);
    S1->setVisible(false);
    S2->setVisible(false);
    S3->setVisible(true);
    showNudges();
    onTimer(*nm, platform::events::TIMER, [this] { mytimeris(); });
}

void MainScreen::mytimeris() {
    showNudges();
    nudge();
}

void MainScreen::nudge() {
    const auto reel = std::uint32_t(nudgeme);
    std::shared_ptr<IBaseGameSpinResults> moved;
    if (Ispin1 && Ispin1->numNudges() > 0) {
        Ispin1 = BLACKBOX().getBaseGameSpin1NudgedResults(Ispin1, reel);
        moved = Ispin1;
    } else if (Ispin2 && Ispin2->numNudges() > 0) {
        Ispin2 = BLACKBOX().getBaseGameSpin2NudgedResults(Ispin2, reel);
        moved = Ispin2;
    }
    if (!moved) {
        return;
    }
    settle_.playStarted();
    const auto& positions = moved->reelPositions();
    int index = 0;
    if (nudgeme == kReel1) {
        x1 = positions.at(0);
    } else if (nudgeme == kReel2) {
        x2 = positions.at(1);
        index = 1;
    } else if (nudgeme == kReel3) {
        x3 = positions.at(2);
        index = 2;
    }
    lol = moved->numNudges();
    Ispinc = moved;
    spin_btn->setEnabled(false);
    showNudges();

    const auto p = std::int32_t(positions.at(std::size_t(index)));
    auto& spinner = controller(index);
    spinner.SetIcons(p);
    spinner.SetTransition("WheelInOutBounce", 1, 1);
    spinner.BeginRotation(0, 0.5, 0);
    spinner.setTarget(p, p + 1, p + 2);
    spinner.gotAnswer();
    setEndHandler(EndHandler::onEndRotationnudge);
}

void MainScreen::onEndRotationnudge() {
    const auto record = Ispinc;
    bet->setEnabled(false);
    const bool win = record->hasWinlines();
    const bool bonus = record->hasScatterWin();
    const bool spent = record->numNudges() == 0;

    if (win) {
        platform::Audio::stopAll();
        showPickers(false);
        lol = 0;
        nm->stop();
        settleLineWin(*record);
        setEndHandler(EndHandler::onEndRotation1);
        setSpinAction(SpinAction::spin);
    }
    if (bonus) {
        platform::Audio::stopAll();
        nm->stop();
        lol = 0;
        showNudges();
        showPickers(false);
        triggerBonus(kNudgeBonusDelayMs);
        setEndHandler(EndHandler::onEndRotation1);
    }
    if (!rest2 && !win && !bonus && spent) {
        platform::Audio::stopAll();
        const auto held = suggestedHolds();
        // With no hold suggested the next touch plays spin 2 of all three reels.
        setSpinAction(memberFor(held));
        if (Ispin1->hasHolds()) {
            showHoldMarks(held);
        }
        spin_btn->setEnabled(true);
        setEndHandler(EndHandler::onEndRotation);
    }
    if (spent) {
        platform::Audio::stopAll();
        showPickers(false);
    }
    if (rest2 && spent && !win && !bonus) {
        platform::Audio::stopAll();
        spin_btn->setEnabled(true);
        setSpinAction(SpinAction::spin2);
        setEndHandler(EndHandler::onEndRotation);
        showPickers(false);
    }
    if (win) {
        play("Changescreen22", 1, 1);
    }
}

} // namespace screen
