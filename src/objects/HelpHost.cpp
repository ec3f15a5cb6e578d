/*
 * Opens, snaps and closes the help panel over a game screen. informer creates the panel, container
 * and exit button and connects their events; a SCROLL event arms a one-time ENTER_FRAME listener,
 * which runs touchcontaineru in a following frame. exitinfonow undoes the opening: it disconnects
 * the listeners, takes the container and button off the screen and drops the pointers. A null
 * containeru is what marks the help as closed.
 */
#include "objects/HelpHost.h"

#include "platform/assets/AssetLoader.h"
#include "platform/events/Event.h"
#include "platform/ui/ScrollContainer.h"
#include "screen/ScreenSupport.h"

namespace objects {
namespace {

constexpr double kSnapSeconds = 1;
constexpr float kFirstThreshold = 100;
constexpr float kPageMargin = 50;

} // namespace

HelpHost::HelpHost(platform::Sprite& screen, std::shared_ptr<platform::AssetLoader> loader,
                   float pageWidth)
    : screen_(screen), loader_(std::move(loader)), pageWidth_(pageWidth) {}

HelpHost::~HelpHost() {
    // The listeners are bound to this object, while the screen may still hold the container and
    // button, so they must be disconnected before the host goes.
    stopListening();
}

void HelpHost::stopListening() {
    if (containeru) {
        containeru->removeEventListener(platform::events::SCROLL, this, &HelpHost::armSnapCheck);
        containeru->removeEventListener(platform::events::ENTER_FRAME, this,
                                        &HelpHost::runArmedSnapCheck);
    }
    if (exitinfo) {
        exitinfo->removeEventListener(platform::events::TRIGGERED, this, &HelpHost::exitinfonow);
    }
}

// Expects the help to be closed: the pointers are overwritten here, and taking the previous
// container and button off the screen is left to exitinfonow.
void HelpHost::informer() {
    infoimages = std::make_shared<infoclass>();
    tem = screen::soundCue(loader_, "In1s", 1, 1, 1);

    containeru =
        std::make_shared<platform::ScrollContainer>(screen::kStageWidth, screen::kStageHeight);
    screen_.addChild(containeru);
    containeru->setVisible(true);
    containeru->addEventListener(platform::events::SCROLL, this, &HelpHost::armSnapCheck);
    containeru->addChild(infoimages);

    exitinfo = std::make_shared<platform::Button>(loader_->getTexture("newexit"));
    screen_.addChild(exitinfo);
    exitinfo->setWidth(120);
    exitinfo->setHeight(100);
    exitinfo->setPosition(2, 2);
    exitinfo->addEventListener(platform::events::TRIGGERED, this, &HelpHost::exitinfonow);
}

void HelpHost::armSnapCheck() {
    containeru->addEventListener(platform::events::ENTER_FRAME, this, &HelpHost::runArmedSnapCheck);
}

void HelpHost::runArmedSnapCheck() {
    containeru->removeEventListener(platform::events::ENTER_FRAME, this,
                                    &HelpHost::runArmedSnapCheck);
    touchcontaineru();
}

void HelpHost::touchcontaineru() {
    if (!containeru) {
        return;
    }
    const float s = containeru->horizontalScrollPosition();
    // The tests are not exclusive, and the furthest page is requested last. With a page width of
    // 1000, s = 1100 passes 100 and 1050 but not 2050, so page 1 is requested and then page 2; s =
    // 100 requests nothing.
    if (s > kFirstThreshold) {
        containeru->scrollToPageIndex(1, kSnapSeconds);
    }
    if (s > pageWidth_ + kPageMargin) {
        containeru->scrollToPageIndex(2, kSnapSeconds);
    }
    if (s > 2 * pageWidth_ + kPageMargin) {
        containeru->scrollToPageIndex(3, kSnapSeconds);
    }
}

void HelpHost::exitinfonow() {
    loader_->getSound("pins")->play(1, 1);
    stopListening();
    if (containeru) {
        containeru->setVisible(false);
        containeru->removeFromParent();
    }
    if (exitinfo) {
        exitinfo->setVisible(false);
        exitinfo->removeFromParent();
    }
    // Released, not kept hidden: the platform keeps the exit button alive until its own
    // dispatch has finished.
    containeru.reset();
    exitinfo.reset();
    infoimages.reset();
}

} // namespace objects
