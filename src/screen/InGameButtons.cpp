// The buttons of the top game screen that work outside the play of a spin: the bet button,
// which alternates between its two handlers, the record button and the help button.
#include "screen/InGame.h"

#include "objects/HelpHost.h"

namespace screen {
namespace {

constexpr double kLowStake = 100;
constexpr double kHighStake = 200;

} // namespace

void InGame::click1() {
    chooseStake(kHighStake);
}

void InGame::click2() {
    chooseStake(kLowStake);
}

void InGame::chooseStake(double stake) {
    const bool high = stake == kHighStake;
    bet1 = stake;
    mybet();
    bet100->setVisible(!high);
    bet200->setVisible(high);
    // The handler attached here first runs at the next touch.
    bet->removeEventListener(platform::events::TRIGGERED, this,
                             high ? &InGame::click1 : &InGame::click2);
    bet->addEventListener(platform::events::TRIGGERED, this,
                          high ? &InGame::click2 : &InGame::click1);
}

bool InGame::betRaisesNext() const {
    return bet->hasEventListener(platform::events::TRIGGERED, this, &InGame::click1);
}

void InGame::saveme() {
    // Once the counters are handed back, a touch on the button sliding away does nothing.
    if (!inPlay_) {
        return;
    }
    const auto settled = settle_.step();
    highs = wholeInt32(l);
    l = kStartCoins;
    showCount(m_TextField, l);
    showCount(icreditxt, highs);
    savehigh->setVisible(false);
}

void InGame::informer() {
    help->informer();
}

} // namespace screen
