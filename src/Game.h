#pragma once
// The screen manager: the root of the game's display list. When it joins the stage it lays a
// faint backdrop and the maker logo and builds every screen once; from then on it answers the
// screens' navigation requests, copying the counters between the two game screens and calling
// their entry methods in a fixed order per id.

#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "screen/BonusGame.h"
#include "screen/BonusGame2.h"
#include "screen/InGame.h"
#include "screen/MainScreen.h"
#include "screen/ScreenSupport.h"

#include <memory>
#include <string_view>

class Game : public platform::Sprite {
public:
    // Only waits to be put on the stage.
    Game();

    // The backdrop button ("Startimg" at alpha 0.1, no action) and the logo ("wtvlo").
    std::shared_ptr<platform::Button> background00;
    std::shared_ptr<platform::Image> wtvg1;
    // The screens, built once and kept for the run.
    std::shared_ptr<screen::MainScreen> screenWelcome;
    std::shared_ptr<screen::InGame> screenInGame;
    std::shared_ptr<screen::BonusGame> screenBonusGame;
    std::shared_ptr<screen::BonusGame2> screenBonusGame2;

    // Creates, places and adds the logo picture.
    void drawGame();

    // The steps of the navigation table for `id`, in order; any other id does nothing. Written
    // over the screens' fields and entry methods alone, so it runs on any screens that have them.
    template <class Base, class Top, class Bonus, class Bonus2>
    static void navigate(std::string_view id, Base& base, Top& top, Bonus& bonus, Bonus2& bonus2);

private:
    void onAddedToStage();
    // Makes a screen, lets it leave the view as it does at start-up, and adds it on top.
    template <class Screen> std::shared_ptr<Screen> addScreen();
    void onChangeScreen(platform::Event& event);
};

template <class Base, class Top, class Bonus, class Bonus2>
void Game::navigate(std::string_view id, Base& base, Top& top, Bonus& bonus, Bonus2& bonus2) {
    const auto copyForward = [&] {
        top.l = base.l;
        top.credits = base.credits;
        top.highs = base.highs;
    };
    const auto copyBack = [&] {
        base.l = top.l;
        base.credits = top.credits;
        base.highs = top.highs;
    };
    if (id == "play" || id == "play2") {
        copyForward();
        base.disposeTemporarily();
        if (id == "play") {
            top.initialize();
        } else {
            top.initialize2();
        }
        top.setVisible(true);
        top.runit();
    } else if (id == "playBonus") {
        bonus.initialize();
        bonus.B1 = screen::wholeInt32(base.p1);
    } else if (id == "playBonus2") {
        bonus2.initialize();
        bonus2.B1 = top.p1;
    } else if (id == "playoff") {
        copyBack();
        base.initialize();
        top.disposeTemporarily();
        base.runit();
    } else if (id == "playchangeline") {
        copyBack();
        top.disposeTemporarily();
        base.initialize();
        base.forchange();
    } else if (id == "playoff2") {
        base.credits = screen::addCounters(bonus.B1, base.credits);
        bonus.disposeTemporarily2();
        base.cashreg();
        base.forchange2();
        base.runit2();
    } else if (id == "playoff4") {
        top.credits = screen::addCounters(bonus2.B1, top.credits);
        bonus2.disposeTemporarily2();
        top.cashreg();
        top.runit5();
    }
}
