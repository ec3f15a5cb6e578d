/*
 * Sets up the root of the display list on its first arrival on the stage, then turns navigation
 * events into calls of Game::navigate. The constructor just registers a listener; the text font,
 * backdrop, logo and screens follow in onAddedToStage, in that order. Children added later lie
 * above earlier ones, so the screens come above the logo and the backdrop.
 */
#include "Game.h"

#include "assets/Assets.h"
#include "assets/EmbeddedAssets.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "screen/ScreenSupport.h"
#include "screenchange/NavigationEvent.h"

namespace {
constexpr float kBackdropAlpha = 0.1f;
constexpr float kLogoRise = 100;

// The help panel and the bonus prizes set their texts in "Arial": our own embedded face.
void registerTextFont() {
    for (const auto& font : helpFont()) {
        platform::TextField::registerTrueTypeFont("Arial", font.bytes);
    }
}
} // namespace

Game::Game() {
    addEventListener(platform::events::ADDED_TO_STAGE, this, &Game::onAddedToStage);
}

void Game::drawGame() {
    wtvg1 = std::make_shared<platform::Image>(Assets::getTexture("wtvlo"));
    wtvg1->setX((screen::kStageWidth - wtvg1->width()) / 2);
    wtvg1->setY((screen::kStageHeight - wtvg1->height()) / 2 - kLogoRise);
    addChild(wtvg1);
}

void Game::onAddedToStage() {
    // The scene is built once, whatever happens to the root later.
    removeEventListener(platform::events::ADDED_TO_STAGE, this, &Game::onAddedToStage);
    // Runs before any screen is made, so the face is registered by the time a screen sets a text
    // in it.
    registerTextFont();

    background00 = std::make_shared<platform::Button>(Assets::getTexture("Startimg"));
    background00->setAlpha(kBackdropAlpha);
    background00->setScaleWhenDown(1);
    addChild(background00);
    drawGame();
    addEventListener(screenchange::NavigationEvent::CHANGE_SCREEN, this, &Game::onChangeScreen);

    screenWelcome = addScreen<screen::MainScreen>();
    screenInGame = addScreen<screen::InGame>();
    screenInGame->setVisible(false);
    screenBonusGame = addScreen<screen::BonusGame>();
    screenBonusGame2 = addScreen<screen::BonusGame2>();
}

template <class Screen> std::shared_ptr<Screen> Game::addScreen() {
    auto made = std::make_shared<Screen>();
    made->disposeTemporarily();
    addChild(made);
    return made;
}

void Game::onChangeScreen(platform::Event& event) {
    auto* request = dynamic_cast<screenchange::NavigationEvent*>(&event);
    // An event of another class fails the cast and is dropped, as is a request that arrives before
    // screenWelcome is stored.
    if (request && screenWelcome) {
        navigate(request->id(), *screenWelcome, *screenInGame, *screenBonusGame, *screenBonusGame2);
    }
}
