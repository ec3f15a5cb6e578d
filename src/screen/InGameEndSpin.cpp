// The end of a top-game spin, once the reel matrix has stopped: payment, the winning lines
// written for the win-line show, the bonus entry, the return when points have run out, the
// 10,000-point transfer and the record button.
#include "screen/InGame.h"

#include "objects/HelpHost.h"
#include "platform/assets/AssetLoader.h"
#include "platform/time/Timer.h"
#include "platform/ui/ScrollContainer.h"
#include "screenchange/NavigationEvent.h"

#include <algorithm>

namespace screen {
namespace {

constexpr float kRecordWidth = 220;
constexpr float kRecordHeight = 65;
constexpr float kRecordX = 100;
constexpr float kRecordY = 55;
constexpr double kCountUpDelayMs = 1;
constexpr int kCountUpTicks = 100;

} // namespace

void InGame::onEndRotation() {
    const auto settled = settle_.step();
    enableControls();
    credits = wholeInt32(double(credits) + double(Ispin1->totalWinnings()));
    showCount(creditxt, credits);

    if (Ispin1->hasWinlines()) {
        setControls(false);
        writeLineStates();
        iconi = "elements";
        TestAgain1();
        mywinmusic08(Ispin1->winlineWins().size());
    }
    if (Ispin1->hasScatterWin()) {
        drawBonusPrize();
        screenchange::NavigationEvent::send(*this, "playBonus2");
    }
    if (credits == 0 && !Ispin1->hasScatterWin() && !Ispin1->hasWinlines()) {
        leavePlay("playoff");
    }
    transfer();
    showCount(icreditxt, highs);
    showRecordButton(l > highs);
}

void InGame::drawBonusPrize() {
    // The engine has decided the prize: from here on the store holds the points with it.
    const auto settled = settle_.step();
    Ibonus = outcomes.bonus(*stake);
    p1 = wholeInt32(double(Ibonus->prizeValue()));
    bonusPending_ = true;
}

void InGame::writeLineStates() {
    for (const auto& win : Ispin1->winlineWins()) {
        const auto id = win->winlineID();
        const auto name = win->symbolName();
        const auto known = std::find(ingame::kSymbolNames.begin() + 1, ingame::kSymbolNames.end(),
                                     name) != ingame::kSymbolNames.end();
        if (id >= 1 && id <= std::uint32_t(ingame::kLines) && known) {
            iconiLines[id - 1] = std::string(name) + std::string(ingame::kLineCodes[id]);
        }
    }
}

void InGame::TestAgain1() {
    makeFirstPassTimers();
    attachSecondPass();
    attachFirstPass();
    if (iconi != "no elements") {
        counti = 1;
        countup = platform::Timer::create(kCountUpDelayMs, kCountUpTicks);
        countup->addEventListener(platform::events::TIMER,
                                  whileAlive([this](platform::Event&) { counterstart(); }));
        countup->addEventListener(platform::events::TIMER_COMPLETE,
                                  whileAlive([this](platform::Event&) { counterstart2(); }));
        countup->start();
        tlimog[std::size_t(ingame::lineIndex("012"))]->start();
    }
}

void InGame::transfer() {
    const auto settled = settle_.step();
    // One block per spin; a larger surplus waits for the next spin.
    if (transferOneBlock(l, credits)) {
        cashreg();
        showCount(m_TextField, l);
        showCount(creditxt, credits);
    }
}

void InGame::showRecordButton(bool shown) {
    if (!savehigh && shown) {
        savehigh = std::make_shared<platform::Button>(assets->getTexture("newsave"));
        savehigh->setScaleWhenDown(1);
        savehigh->setWidth(kRecordWidth);
        savehigh->setHeight(kRecordHeight);
        savehigh->setPosition(kRecordX, kRecordY);
        savehigh->setName("savehigh");
        savehigh->addEventListener(platform::events::TRIGGERED, this, &InGame::saveme);
        // On top of the screen's content, but under a help panel that is open.
        const int helpLayer = help->isOpen() ? childIndex(help->containeru.get()) : -1;
        addChildAt(savehigh, helpLayer >= 0 ? helpLayer : numChildren());
    }
    if (savehigh) {
        savehigh->setVisible(shown);
    }
}

} // namespace screen
