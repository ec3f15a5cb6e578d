// The entries that the screen manager calls on the base game screen, and the navigation requests
// that the screen sends: to the top game, by the 27-lines button, and to the bonus game.
#include "screen/MainScreen.h"

#include "platform/time/Timer.h"
#include "screenchange/NavigationEvent.h"

namespace screen {
namespace {

constexpr float kBelowStage = kStageHeight;
constexpr double kSwitchDelaySeconds = 2;
constexpr std::int32_t kBonusReturnPoints = 50;

} // namespace

void MainScreen::disposeTemporarily() {}

void MainScreen::initialize() {
    leaving_ = false;
    const auto settled = settle_.step(); // the counters the top game handed back
    rnfi->setEnabled(true);
    if (credits > 0) {
        line27->setEnabled(true);
    } else if (credits == 0) {
        line27->setEnabled(false);
    }
    slideTo(*this, 0);
    gameOverCheck();
}

void MainScreen::runit() {
    if (credits == 0) {
        rnfi->setEnabled(false);
    }
    spin_btn->setEnabled(true);
    showBlinkSprites(false);
    showPoints();
    showCoins();
    // The top game may have banked a new record.
    showRecord();
}

void MainScreen::forchange() {
    S1->setVisible(true);
    S2->setVisible(false);
    S3->setVisible(false);
    spin_btn->setEnabled(true);
    bet->setEnabled(true);
    showBlinkSprites(false);
    lol = 0;
    nm->stop();
    showRecord();
    showPoints();
    showNudges();
    showCoins();
}

void MainScreen::forchange2() {
    // The screen manager has added the prize to the points, which the store has held since the
    // prize was drawn.
    const auto settled = settle_.step();
    bonusPending_ = false;
    tom0 = soundTimer(1, 1, "N1s", 1, 2, 3000);
    lol = 0;
    showPoints();
    showCoins();
}

void MainScreen::runit2() {
    if (credits <= kBonusReturnPoints) {
        // Only points far below 0 before the prize end here; the screen stays playable.
        spin_btn->setEnabled(true);
        return;
    }
    showBlinkSprites(false);
    lol = 0;
    showNudges();
    if (!line27->enabled()) {
        switchToTopGame();
    } else {
        spin_btn->setEnabled(true);
    }
}

void MainScreen::changeline27() {
    // A prize still to be paid would reach the base game's points while the top game holds
    // them; a second touch while the screen slides away would send the counters again.
    if (bonusPending_ || leaving_) {
        return;
    }
    rnfi->setEnabled(false);
    spin_btn->setEnabled(false);
    leaving_ = true;
    screenchange::NavigationEvent::send(*this, "play2");
    slideOut(0);
}

void MainScreen::mytev() {
    for (const auto& hold : {teni1, teni2, teni3}) {
        hold->setVisible(false);
    }
    screenchange::NavigationEvent::send(*this, "playBonus");
    slideTo(*this, 0, kSwitchDelaySeconds);
}

void MainScreen::switchToTopGame() {
    settle_.flush(); // up to here the counters are this screen's to save
    leaving_ = true;
    screenchange::NavigationEvent::send(*this, "play");
    slideOut(kSwitchDelaySeconds);
}

void MainScreen::slideOut(double delaySeconds) {
    slideTo(*this, kBelowStage, delaySeconds, [this] { startsoundnow(); });
}

void MainScreen::startsoundnow() {
    tomo = soundTimer(1, 1, "holdi", 1, 1);
}

void MainScreen::informer() {
    help->informer();
}

} // namespace screen
