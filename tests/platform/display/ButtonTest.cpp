/*
 * Checks how a button turns touches into TRIGGERED events and how its state picks the picture and
 * drawn size. ButtonScene puts one button on a fresh stage; touch() feeds the stage, which routes
 * the touch to the button, and a listener on the stage counts what comes back. Each case builds
 * its own scene, so no state carries over. The coordinates rely on the button starting as a 100 x
 * 50 box at (100, 100).
 */
#include "platform/display/Button.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct ButtonScene {
    StagePtr stage = std::make_shared<Stage>(1366, 930);
    TexturePtr up = Texture::solid(100, 50, 0xFFFFFFFF, "up");
    TexturePtr down = Texture::solid(100, 50, 0xFF808080, "down");
    TexturePtr over = Texture::solid(100, 50, 0xFF0000FF, "over");
    TexturePtr off = Texture::solid(100, 50, 0xFF000000, "off");
    ButtonPtr button;
    int triggered = 0;

    explicit ButtonScene(bool withOver = true) {
        button =
            stage->addChild(std::make_shared<Button>(up, "", down, withOver ? over : nullptr, off));
        button->setPosition(100, 100);
        // Listening on the stage rather than on the button means a count also proves that the
        // event bubbles. The closure holds this, so a scene must not be copied or moved after
        // construction.
        stage->addEventListener(events::TRIGGERED, [this](Event&) { ++triggered; });
    }
    void touch(TouchPhase phase, float x, float y) { stage->injectTouch(1, phase, x, y); }
    // The first child carries the drawn picture. Its box comes out in stage coordinates and can
    // shrink while the button's own size stays the same.
    Rect drawnBox() const { return button->childAt(0)->boundsIn(nullptr); }
};

struct PressCase {
    const char* name;
    Point release;
    bool enabled;
    int expected;
};

TEST(Button, FiresWhenATouchThatBeganOnItEndsOverIt) {
    const PressCase cases[] = {
        {"released over it", {150, 120}, true, 1},
        {"released outside", {300, 120}, true, 0},
        {"disabled", {150, 120}, false, 0},
    };
    // The button covers x 100..200 and y 100..150, so (150, 120) is inside it and (300, 120) is
    // 100 to the right of it.
    for (const auto& c : cases) {
        ButtonScene s;
        s.button->setEnabled(c.enabled);
        s.touch(TouchPhase::Began, 150, 125);
        s.touch(TouchPhase::Moved, c.release.x, c.release.y);
        s.touch(TouchPhase::Ended, c.release.x, c.release.y);
        EXPECT_EQ(s.triggered, c.expected) << c.name;
        EXPECT_EQ(s.button->currentPicture(), c.enabled ? s.up : s.off) << c.name;
    }
}

TEST(Button, MovingOutAndBackInStillFires) {
    ButtonScene s;
    s.touch(TouchPhase::Began, 150, 125);
    s.touch(TouchPhase::Moved, 400, 125);
    EXPECT_EQ(s.button->state(), Button::State::Up);
    s.touch(TouchPhase::Moved, 160, 125);
    EXPECT_EQ(s.button->state(), Button::State::Down);
    s.touch(TouchPhase::Ended, 160, 125);
    EXPECT_EQ(s.triggered, 1);
}

TEST(Button, ShrinksAboutItsCentreWhilePressedUnlessToldNot) {
    // At 0.9 the picture is 90 x 45 and starts at (105, 102.5), so its centre stays at (150, 125).
    // At 1.0 nothing shrinks.
    for (float scale : {0.9f, 1.0f}) {
        ButtonScene s;
        s.button->setScaleWhenDown(scale);
        s.touch(TouchPhase::Began, 150, 125);
        EXPECT_EQ(s.button->currentPicture(), s.down);
        const Rect pressed = s.drawnBox();
        EXPECT_NEAR(pressed.width, 100 * scale, 1e-3);
        EXPECT_NEAR(pressed.x + pressed.width / 2, 150, 1e-3);
        EXPECT_NEAR(pressed.y + pressed.height / 2, 125, 1e-3);
        EXPECT_FLOAT_EQ(s.button->width(), 100); // its own box keeps its size
        s.touch(TouchPhase::Ended, 150, 125);
        EXPECT_EQ(s.drawnBox(), (Rect{100, 100, 100, 50}));
    }
}

TEST(Button, HoverShowsTheOverPictureElseTheDownOne) {
    for (bool withOver : {true, false}) {
        ButtonScene s(withOver);
        s.stage->injectTouch(0, TouchPhase::Hover, 150, 125);
        EXPECT_EQ(s.button->currentPicture(), withOver ? s.over : s.down);
        EXPECT_FLOAT_EQ(s.drawnBox().width, 100); // hovering does not shrink it
        s.stage->injectTouch(0, TouchPhase::Hover, 500, 500);
        EXPECT_EQ(s.button->currentPicture(), s.up);
    }
}

TEST(Button, SizeStretchesThePictureAndTintReadsBack) {
    ButtonScene s;
    s.button->setWidth(220);
    s.button->setHeight(120);
    // The new size goes to the picture, not into the button's scale.
    EXPECT_FLOAT_EQ(s.button->scaleX(), 1);
    EXPECT_EQ(s.drawnBox(), (Rect{100, 100, 220, 120}));
    s.button->setColor(0xFFFF00);
    EXPECT_EQ(s.button->color(), 0xFFFF00u);
    s.button->setAlpha(0); // transparent buttons still work
    // This point lies outside the original 100 x 50 box but inside 100..320 x 100..220, so the
    // touch area must have grown with the size.
    s.stage->tap(300, 200);
    EXPECT_EQ(s.triggered, 1);
    s.button->trigger();
    EXPECT_EQ(s.triggered, 2);
}

} // namespace
