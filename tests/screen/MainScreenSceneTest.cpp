// The base game screen's start sequence and the scene it is ready with.
#include "MainScreenFixture.h"

#include "assets/Assets.h"
#include "platform/assets/AssetLoader.h"
#include "platform/store/Store.h"

namespace {

using namespace basegame;

// Built without the fixture, whose start would already have run through the sequence tested here.
// The steps share one game and its virtual clock, so each check depends on the time moved on
// before it.
TEST(MainScreenStart, LogoThenLoadingThenTheStartPictureForTwoSeconds) {
    harness::GameHarness h;
    auto& s = h.base();
    // Each logo picture lasts one second, so 3 pictures would give 3000 ms.
    const double logoMs = 1000.0 * double(Assets::getAtloso()->textures("wtv").size());
    EXPECT_EQ(s.childAt(0), s.c1);
    EXPECT_FALSE(s.c1->loop());

    // Stops two frames short of the logo's end and then moves on three, to stand one frame past
    // it.
    h.advance(logoMs - 2 * kFrameMs);
    EXPECT_FALSE(s.background00) << "nothing loads while the logo plays";
    h.advance(3 * kFrameMs);
    ASSERT_TRUE(s.background00);
    EXPECT_FALSE(s.spin_btn) << "no control exists before the load completes";

    while (!s.assets->finished()) {
        h.advance(kFrameMs);
        // Loading may complete within the frame just played; that state is checked after the loop
        // instead.
        if (!s.assets->finished()) {
            EXPECT_EQ(s.childAt(s.numChildren() - 1), s.background00);
        }
    }
    const double loaded = h.now();
    ASSERT_TRUE(s.spin_btn);
    EXPECT_EQ(s.childAt(s.numChildren() - 1), s.background00) << "the scene lies beneath it";
    EXPECT_EQ(s.background00->scaleWhenDown(), 1);

    // Touches meant for the controls reach the start picture until it hides.
    h.advance(1000);
    // The start picture takes this touch, so no coins are staked and no spin 1 record exists. The
    // same touch at the end of the test does spin, which shows that the picture was what stopped
    // it.
    h.tap(*s.spin_btn);
    EXPECT_EQ(s.l, 10000);
    EXPECT_FALSE(s.Ispin1);
    // Measured from `loaded`: 1000 ms have passed already, so this adds about 983 and stops one
    // frame before the two seconds are up.
    h.advance(loaded + 2000 - kFrameMs - h.now());
    EXPECT_TRUE(s.background00->visible());
    h.advance(2 * kFrameMs);
    EXPECT_FALSE(s.background00->visible());
    h.tap(*s.spin_btn);
    EXPECT_TRUE(s.Ispin1);
}

TEST_F(BaseGameTest, AnEmptyStoreGivesTheFreshScene) {
    auto& g = s();
    EXPECT_EQ(g.m_TextField->text(), "10000");
    EXPECT_EQ(g.wintxt->text(), "10000");
    EXPECT_EQ(g.creditxt->text(), "0");
    EXPECT_EQ(g.nudgetxt->text(), "0");
    EXPECT_EQ(g.l, 10000);
    EXPECT_EQ(g.highs, 10000);
    EXPECT_EQ(g.credits, 0);
    EXPECT_TRUE(g.bet100->visible());
    EXPECT_FALSE(g.bet50->visible());
    EXPECT_FALSE(g.line27->enabled());
    EXPECT_FALSE(g.rnfi->enabled());
    EXPECT_TRUE(g.spin_btn->enabled());
    EXPECT_TRUE(g.bet->enabled());
    EXPECT_TRUE(g.infi->enabled());
    // These two exist but have no parent, so they are not part of the scene yet. Tests that want
    // to touch savehigh add it themselves.
    EXPECT_FALSE(g.savehigh->parent());
    EXPECT_FALSE(g.background2->parent());
    EXPECT_EQ(g.spinAction(), Action::spin);
    EXPECT_EQ(g.endHandler(), End::onEndRotation1);
    // The element type is written out because the controls are of several classes, from which no
    // common type would be deduced.
    for (const auto* lamp : std::initializer_list<const platform::DisplayObject*>{
             g.S1.get(), g.S2.get(), g.S3.get(), g.h1.get(), g.h2.get(), g.h3.get(), g.teni1.get(),
             g.teni2.get(), g.teni3.get()}) {
        EXPECT_FALSE(lamp->visible());
    }
    // The toni buttons are visible but have alpha 0: nothing of them is seen, yet they take
    // touches over the reels.
    EXPECT_TRUE(g.toni1->visible() && g.toni2->visible() && g.toni3->visible());
    EXPECT_EQ(g.teni1->alpha(), 0);
    EXPECT_EQ(g.toni3->alpha(), 0);
}

TEST_F(BaseGameTest, ControlsStandWhereTheLayoutPutsThem) {
    auto& g = s();
    struct Place {
        const platform::DisplayObject* control;
        float x, y, width, height;
    };
    // The touch areas over the reels are 200 higher than their picture.
    const float teniW = float(g.assets->getTexture("Teni")->width());
    const float teniH = float(g.assets->getTexture("Teni")->height()) + 200;
    const float c = float(g.assets->getTexture("container.png")->width());
    // Each reel's place depends on the width of those before it. With w = 200 they would start at
    // 78, 391 and 701, which leaves gaps of 113 and 110.
    const float w = g.wheel->width(); // the reel pictures' width
    const float reelH = 3 * float(g.icons[0]->height());
    for (const auto& p : {
             Place{g.infi.get(), 90, 810, 220, 120},
             Place{g.line27.get(), 336, 810, 220, 120},
             Place{g.rnfi.get(), 576, 810, 220, 120},
             Place{g.bet.get(), 816, 810, 220, 120},
             Place{g.spin_btn.get(), 1056, 810, 220, 120},
             Place{g.wintxt.get(), 50, 30, 250, 100},
             Place{g.creditxt.get(), 320, 30, 250, 100},
             Place{g.m_TextField.get(), c - 75, 30, 250, 100},
             Place{g.nudgetxt.get(), c + 170, 30, 250, 100},
             Place{g.teni1.get(), 85, 190, teniW, teniH},
             Place{g.teni2.get(), 440, 190, teniW, teniH},
             Place{g.toni3.get(), 810, 190, teniW, teniH},
             Place{g.wheel.get(), 78, 165, w, reelH},
             Place{g.wheel1.get(), w + 191, 165, w, reelH},
             Place{g.wheelmatrix->wheels()[2].get(), 2 * w + 301, 165, w, reelH},
         }) {
        // The expected x is printed to tell which entry failed, as the list carries no names.
        EXPECT_EQ(p.control->x(), p.x) << p.x;
        EXPECT_EQ(p.control->y(), p.y) << p.x;
        EXPECT_EQ(p.control->width(), p.width) << p.x;
        EXPECT_EQ(p.control->height(), p.height) << p.x;
    }
    // Spin, collect, 27 lines and the hold buttons keep their size while pressed.
    for (const auto& button : {g.spin_btn, g.rnfi, g.line27, g.teni1}) {
        EXPECT_EQ(button->scaleWhenDown(), 1);
    }
    // These two shrink under a touch, unlike the buttons above.
    EXPECT_LT(g.bet->scaleWhenDown(), 1);
    EXPECT_LT(g.infi->scaleWhenDown(), 1);
}

TEST_F(BaseGameTest, EachControlShowsItsPicture) {
    auto& g = s();
    struct Shown {
        const platform::TexturePtr& picture;
        const char* key;
    };
    // currentPicture follows the state of the button, while upState is the picture for when it is
    // enabled and not pressed. That is why line27 and rnfi are listed twice, with a different key
    // each time.
    for (const auto& shown : {
             Shown{g.spin_btn->currentPicture(), "Spinbtn"},
             Shown{g.bet->currentPicture(), "Spinbtn1"},
             Shown{g.infi->currentPicture(), "Spinbtn2"},
             Shown{g.line27->currentPicture(), "line27off"}, // disabled at start
             Shown{g.rnfi->currentPicture(), "newriskoff"},
             Shown{g.line27->upState(), "line27"},
             Shown{g.rnfi->upState(), "Spinbtn03"},
             Shown{g.teni1->upState(), "Teni"},
             Shown{g.toni2->upState(), "Teni"},
             Shown{g.savehigh->upState(), "newsave"},
             Shown{g.newreset->upState(), "newreset"},
             Shown{g.background->texture(), "Background"},
             Shown{g.background2->texture(), "Background"},
             Shown{g.h3->texture(), "Ho1"},
             Shown{g.S1->texture(), "S1"},
             Shown{g.S2->texture(), "S2"},
             Shown{g.S3->texture(), "S3"},
             Shown{g.bet100->texture(), "Bet100"},
             Shown{g.bet50->texture(), "Bet50"},
             Shown{g.background00->upState(), "Startimg"},
         }) {
        // Has to stop the test on a null picture, since the next line reads through it.
        ASSERT_TRUE(shown.picture) << shown.key;
        EXPECT_EQ(shown.picture->name(), shown.key);
    }
    g.line27->setEnabled(true);
    EXPECT_EQ(g.line27->currentPicture()->name(), "line27");
    EXPECT_EQ(g.m_TextField->format().font, "font2");
    EXPECT_EQ(g.m_TextField->format().size, 75);
    EXPECT_EQ(g.creditxt->format().font, "font");
    EXPECT_EQ(g.creditxt->format().color, 0xFFFF00u);
}

TEST_F(BaseGameTest, ThePickersTakeTouchesOverTheReelsBeforeTheFirstSpin) {
    tap(*s().toni3);
    // nudgeme is not the index of the reel: reel 3 gives 3, reel 2 gives 1, and reel 1 is 0.
    EXPECT_EQ(s().nudgeme, 3);
    tap(*s().toni2);
    EXPECT_EQ(s().nudgeme, 1);
    EXPECT_EQ(s().l, 10000);
    EXPECT_EQ(s().spinAction(), Action::spin);
    // Spin 1 chooses reel 1 again.
    tap(*s().spin_btn);
    EXPECT_EQ(s().nudgeme, 0);
}

TEST_F(BaseGameTest, TheInfoButtonOpensTheHelpOverTheScreenAndItsExitClosesIt) {
    tap(*s().infi);
    ASSERT_TRUE(s().help->isOpen());
    // Counted with the help already open, so that a second touch reaching infi and adding to the
    // screen would change the number.
    const auto children = s().numChildren();
    tap(*s().infi);
    EXPECT_EQ(s().numChildren(), children) << "the help covers the info button";
    h->tap(62, 52);
    EXPECT_FALSE(s().help->isOpen());
}

} // namespace
