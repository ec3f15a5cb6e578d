#include "screen/InGame.h"

#include "platform/assets/AssetLoader.h"
#include "platform/store/Store.h"
#include "platform/time/Clock.h"
#include "screen/othertransisions.h"
#include "screenchange/NavigationEvent.h"

#include <cmath>

namespace screen {
namespace {
constexpr float kAboveStage = -930;
constexpr double kEntryDelaySeconds = 2;
} // namespace

InGame::InGame() : deactivation_(*this, [this] { onExit(); }) {
    othertransisions::RegisterDefaults();
    assets = loadOwnAssets([this] { restore(); });
}

InGame::~InGame() {
    platform::Clock::main().juggler().remove(assets.get());
}

void InGame::disposeTemporarily() {
    slideTo(*this, kAboveStage);
}

void InGame::initialize() {
    inPlay_ = true;
    slideTo(*this, 0, kEntryDelaySeconds);
    setY(kAboveStage);
}

void InGame::initialize2() {
    inPlay_ = true;
    slideTo(*this, 0);
    setY(kAboveStage);
}

void InGame::runit() {}

void InGame::runit5() {}

void InGame::cashreg() {
    assets->getSound("Cashreg")->play(1, 1);
}

void InGame::paying() {
    cashreg();
    l += credits;
    credits = 0;
    inPlay_ = false;
    screenchange::NavigationEvent::send(*this, "playoff");
    exitSlide();
}

void InGame::changeline() {
    inPlay_ = false;
    screenchange::NavigationEvent::send(*this, "playchangeline");
    exitSlide();
}

void InGame::onExit() {
    if (!newsave) {
        return;
    }
    if (inPlay_) {
        newsave->set("credits", credits);
    }
    newsave->set("bet1", bet1);
    if (inPlay_) {
        newsave->set("l", std::isfinite(l) ? std::int64_t(l) : 0);
        newsave->set("highs", highs);
    }
    newsave->flush();
}

void InGame::restore() {
    newsave = platform::Store::open("tarvelinapp");
    if (!newsave->has("credits")) {
        return;
    }
    highs = wholeInt32(double(newsave->get("highs").value_or(0)));
    credits = wholeInt32(double(*newsave->get("credits")));
    const auto coins = newsave->get("l");
    l = coins ? double(*coins) : std::numeric_limits<double>::quiet_NaN();
}

void InGame::exitSlide() {
    slideTo(*this, kAboveStage, 0, [this] { startsoundnow(); });
}

void InGame::startsoundnow() {
    tomo_ = soundCue(assets, "holdi", 1, 1, 1);
}

} // namespace screen
