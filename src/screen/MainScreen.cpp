#include "screen/MainScreen.h"

#include "platform/assets/AssetLoader.h"
#include "platform/store/Store.h"
#include "platform/time/Clock.h"
#include "screen/othertransisions.h"
#include "screenchange/NavigationEvent.h"

#include <cmath>

namespace screen {
namespace {
constexpr float kBelowStage = 930;
constexpr double kSwitchDelaySeconds = 2;
} // namespace

MainScreen::MainScreen() : deactivation_(*this, [this] { onExit(); }) {
    othertransisions::RegisterDefaults();
    assets = loadOwnAssets([this] { restore(); });
}

MainScreen::~MainScreen() {
    platform::Clock::main().juggler().remove(assets.get());
}

void MainScreen::disposeTemporarily() {}

void MainScreen::initialize() {
    if (credits > 0) {
        line27Enabled = true;
    } else if (credits == 0) {
        line27Enabled = false;
    }
    slideTo(*this, 0);
}

void MainScreen::runit() {}

void MainScreen::runit2() {
    if (credits <= 50) {
        return;
    }
    lol = 0;
    if (!line27Enabled) {
        switchToTopGame();
    }
}

void MainScreen::forchange() {
    lol = 0;
}

void MainScreen::forchange2() {
    tom0_ = soundCue(assets, "N1s", 1, 1, 2);
    lol = 0;
}

void MainScreen::cashreg() {
    assets->getSound("Cashreg")->play(1, 2);
}

void MainScreen::changeline27() {
    screenchange::NavigationEvent::send(*this, "play2");
    slideOut(0);
}

void MainScreen::mytev() {
    screenchange::NavigationEvent::send(*this, "playBonus");
    slideTo(*this, 0, kSwitchDelaySeconds);
}

void MainScreen::switchToTopGame() {
    screenchange::NavigationEvent::send(*this, "play");
    slideOut(kSwitchDelaySeconds);
}

void MainScreen::onExit() {
    if (!newsave) {
        return;
    }
    newsave->set("age", newsave->get("age").value_or(0) + 1);
    newsave->set("credits", credits);
    newsave->set("bet", std::int64_t(bet1));
    newsave->set("l", std::int64_t(l));
    newsave->set("highs", highs);
    newsave->flush();
}

void MainScreen::restore() {
    newsave = platform::Store::open("tarvelinapp");
    if (!newsave->has("credits")) {
        return;
    }
    credits = wholeInt32(double(*newsave->get("credits")));
    l = double(newsave->get("l").value_or(10000));
    highs = wholeInt32(double(newsave->get("highs").value_or(10000)));
    bet1 = double(newsave->get("bet").value_or(100));
    if (credits > 0) {
        line27Enabled = true;
    }
}

void MainScreen::slideOut(double delaySeconds) {
    slideTo(*this, kBelowStage, delaySeconds, [this] { startsoundnow(); });
}

void MainScreen::startsoundnow() {
    tomo_ = soundCue(assets, "holdi", 1, 1, 1);
}

} // namespace screen
