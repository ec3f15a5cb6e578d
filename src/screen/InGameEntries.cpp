// How the top game screen comes into play and leaves it: the entries that the screen manager
// calls, and the two exits that the player starts (collect and the line button), which share the
// exit slide with the exit taken when points run out.
#include "screen/InGame.h"

#include "screenchange/NavigationEvent.h"

namespace screen {
namespace {

constexpr float kAboveStage = -kStageHeight;
constexpr double kEntryDelaySeconds = 2;

} // namespace

void InGame::disposeTemporarily() {
    slideTo(*this, kAboveStage);
}

void InGame::initialize() {
    inPlay_ = true;
    if (built_) {
        for (const auto& control : {spin_btn, bet, line}) {
            control->setVisible(true);
        }
        if (mayEnableControls()) {
            spin_btn->setEnabled(true);
            bet->setEnabled(true);
        }
    }
    slideTo(*this, 0, kEntryDelaySeconds);
    showCount(icreditxt, highs);
    showCount(creditxt, credits);
    showCount(m_TextField, l);
    setY(kAboveStage);
}

void InGame::initialize2() {
    inPlay_ = true;
    if (built_) {
        spin_btn->setVisible(true);
        line->setVisible(true);
    }
    slideTo(*this, 0);
    showCount(creditxt, credits);
    showCount(m_TextField, l);
    setY(kAboveStage);
}

void InGame::runit() {
    showCount(icreditxt, highs);
    enableControls();
    // A record button left shown by an earlier visit is hidden when the counters just handed
    // over no longer beat the record: touching it would lower the record.
    if (savehigh && savehigh->visible() && !(l > highs)) {
        savehigh->setVisible(false);
    }
}

void InGame::runit5() {
    // The screen manager has added the prize to the points, which the store has held since the
    // prize was drawn.
    const auto settled = settle_.step();
    bonusPending_ = false;
    showCount(creditxt, credits);
    if (built_) {
        spin_btn->setVisible(true);
    }
}

void InGame::paying() {
    if (!idleInPlay()) {
        return;
    }
    cashreg();
    l += credits;
    showCount(m_TextField, l);
    credits = 0;
    showCount(creditxt, credits);
    leavePlay("playoff");
}

void InGame::changeline() {
    if (!idleInPlay()) {
        return;
    }
    leavePlay("playchangeline");
}

void InGame::leavePlay(std::string_view id) {
    // No control of a screen that leaves acts or looks live.
    setControls(false);
    inPlay_ = false;
    screenchange::NavigationEvent::send(*this, std::string(id));
    exitSlide();
}

void InGame::exitSlide() {
    slideTo(*this, kAboveStage, 0, [this] { startsoundnow(); });
}

} // namespace screen
