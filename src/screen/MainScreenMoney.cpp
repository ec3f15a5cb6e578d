// The base game's money: the counters and their texts, win payments and bonus prizes, collect,
// the record, game over and reset, the 10,000 transfer and the store.
#include "screen/MainScreen.h"

#include "platform/assets/AssetLoader.h"
#include "platform/store/Store.h"
#include "platform/time/Timer.h"
#include "resultsGenerator/BLACKBOX.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace screen {
namespace {

constexpr float kResetBottomMargin = 170;

// A stored bet is 50 or 100; anything else (a hand-edited file) counts as 100.
double storedBet(std::optional<std::int64_t> value) {
    return value == 50 ? 50 : 100;
}

} // namespace

void MainScreen::showPoints() {
    creditxt->setText(wholeText(credits));
}

void MainScreen::showCoins() {
    m_TextField->setText(wholeText(l));
}

void MainScreen::showRecord() {
    wintxt->setText(wholeText(highs));
}

void MainScreen::showNudges() {
    nudgetxt->setText(wholeText(lol));
}

void MainScreen::payLineWin(const IBaseGameSpinResults& record) {
    const auto settled = settle_.step();
    credits = addCounters(credits, wholeInt32(record.winlineWins().front()->amountWon()));
    showPoints();
}

void MainScreen::settleLineWin(const IBaseGameSpinResults& record) {
    const bool hadPoints = credits > 0;
    for (const auto& button : {line27, spin_btn, bet, rnfi}) {
        button->setEnabled(hadPoints);
    }
    winhighlight();
    payLineWin(record);
    if (!line27->enabled()) {
        switchToTopGame();
    }
}

void MainScreen::triggerBonus(double delayMs) {
    spin_btn->setEnabled(false);
    bet->setEnabled(false);
    totev = platform::Timer::create(delayMs, 1);
    onTimer(*totev, platform::events::TIMER, [this] { mytev(); });
    totev->start();
    askBonusPrize();
    setSpinAction(SpinAction::spin);
}

void MainScreen::askBonusPrize() {
    // The engine has decided the prize: from here on the store holds the points with it.
    const auto settled = settle_.step();
    Ibonus = BLACKBOX().getBaseGameBonusResults(stake);
    p1 = Ibonus->prizeValue();
    bonusPending_ = true;
}

void MainScreen::paying() {
    const auto settled = settle_.step();
    cashreg();
    l += credits;
    showCoins();
    credits = 0;
    showPoints();
    line27->setEnabled(false);
    rnfi->setEnabled(false);
}

void MainScreen::cashreg() {
    play("Cashreg", 1, 2);
}

void MainScreen::gameOverCheck() {
    // A bonus prize still to come would land on top of the reset's fresh coins.
    if (credits != 0 || l != 0 || bonusPending_) {
        return;
    }
    if (background2->parent() && background2->visible()) {
        return;
    }
    background->setAlpha(0.5f);
    addChild(background2);
    background2->setVisible(true);
    const auto& backdrop = *background;
    newreset->setPosition((backdrop.width() - newreset->width()) / 2,
                          backdrop.height() - kResetBottomMargin);
    addChild(newreset);
    newreset->setScaleWhenDown(1);
    newreset->setVisible(true);
}

void MainScreen::resetgamenow() {
    const auto settled = settle_.step();
    l = kStartCoins;
    showCoins();
    background->setAlpha(1);
    background2->setVisible(false);
    newreset->setVisible(false);
}

void MainScreen::recordCheck() {
    if (l > highs) {
        addChild(savehigh);
        savehigh->setVisible(true);
    } else {
        savehigh->setVisible(false);
    }
}

void MainScreen::saveme() {
    // The top game holds the counters from the request to leave until they are copied back,
    // which would undo a record banked meanwhile.
    if (leaving_) {
        return;
    }
    const auto settled = settle_.step();
    highs = wholeInt32(l);
    l = kStartCoins;
    showCoins();
    showRecord();
    savehigh->setVisible(false);
}

void MainScreen::transferBlock() {
    const auto settled = settle_.step();
    if (!transferOneBlock(l, credits)) {
        return;
    }
    cashreg();
    showCoins();
    showPoints();
}

void MainScreen::restore() {
    newsave = platform::Store::open("tarvelinapp");
    if (!newsave->has("credits")) {
        return;
    }
    credits = wholeInt32(double(*newsave->get("credits")));
    l = double(newsave->get("l").value_or(std::int64_t(kStartCoins)));
    highs = wholeInt32(double(newsave->get("highs").value_or(kStartCoins)));
    bet1 = storedBet(newsave->get("bet"));
    if (credits > 0) {
        line27->setEnabled(true);
        rnfi->setEnabled(true);
    }
    gameOverCheck();
    recordCheck();
    showCoins();
    showRecord();
    showPoints();
}

void MainScreen::storeWhole(std::string_view key, double value) {
    if (!std::isnan(value)) {
        newsave->set(key, wholeInt64(value));
    }
}

void MainScreen::writeCounters() {
    // The store already holds the counters of the last settled moment, which is all it may keep
    // while a play is in flight or the top game holds them.
    if (!leaving_ && !settle_.playInFlight()) {
        newsave->set("credits", addCounters(credits, prizeOwed()));
        storeWhole("l", l);
        newsave->set("highs", highs);
    }
    storeWhole("bet", bet1);
    newsave->flush();
}

void MainScreen::onExit() {
    if (!newsave) {
        return;
    }
    const auto age = newsave->get("age").value_or(0);
    newsave->set("age", age < std::numeric_limits<std::int64_t>::max() ? age + 1 : age);
    writeCounters();
}

std::int32_t MainScreen::prizeOwed() const {
    return bonusPending_ ? wholeInt32(p1) : 0;
}

void MainScreen::saveSettled() {
    // From the request to leave until the copy back, the top game holds the counters.
    if (newsave && !leaving_) {
        writeCounters();
    }
}

} // namespace screen
