#include "screen/BonusScreen.h"

#include "platform/audio/Audio.h"
#include "screenchange/NavigationEvent.h"

namespace screen {

BonusScreen::BonusScreen(std::string handBackId) : handBackId_(std::move(handBackId)) {}

void BonusScreen::initialize() {
    setVisible(true);
}

void BonusScreen::disposeTemporarily() {
    setVisible(false);
}

void BonusScreen::disposeTemporarily2() {}

void BonusScreen::gogli() {
    platform::Audio::stopAll();
    screenchange::NavigationEvent::send(*this, handBackId_);
    setVisible(false);
}

} // namespace screen
