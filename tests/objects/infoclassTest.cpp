/*
 * Builds the help panel and checks its children against fixed positions, sizes, textures and
 * texts. The panel is one wide strip of four pages, and its text boxes are buttons too, so the
 * tests find texts and real buttons alike by their order among the button children. A change to
 * the order in which the panel adds its children therefore breaks these tests even if the picture
 * looks the same.
 */
#include "objects/infoclass.h"

#include "assets/Assets.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using objects::infoclass;

constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Keeps child order and drops the page images, for which the cast gives null. Indices 0 to 15 are
// then the texts, and 16 and 17 the two picture buttons.
std::vector<std::shared_ptr<platform::Button>> buttonsOf(const infoclass& panel) {
    std::vector<std::shared_ptr<platform::Button>> out;
    for (const auto& child : panel.children()) {
        if (auto b = std::dynamic_pointer_cast<platform::Button>(child)) {
            out.push_back(b);
        }
    }
    return out;
}

// The headless environment is declared first, so it is ready when the panel's constructor asks for
// its textures.
class HelpPanel : public ::testing::Test {
protected:
    harness::Headless headless;
    std::shared_ptr<infoclass> panel = std::make_shared<infoclass>();
};

TEST_F(HelpPanel, LaysFourPagesSideBySide) {
    const float w = panel->image1->width();
    // Four page images, sixteen texts and two picture buttons, 22 children in all.
    ASSERT_EQ(panel->numChildren(), 4 + 16 + 2);
    // The last page is the first child: image2 sits at index 0 but three widths to the right,
    // ahead of image1 at index 1.
    EXPECT_EQ(panel->childAt(0), panel->image2);
    EXPECT_EQ(panel->image2->x(), 3 * panel->image2->width());
    EXPECT_EQ(panel->childAt(1), panel->image1);
    EXPECT_EQ(panel->image1->x(), 0);
    for (int page = 1; page < 3; ++page) {
        // The two middle pages are reached through the child list: page 1 is child 2 at x = w,
        // page 2 is child 3 at x = 2 * w. Both repeat the image1 texture.
        auto image = std::dynamic_pointer_cast<platform::Image>(panel->childAt(1 + page));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->texture(), Assets::getTexture("image1"));
        EXPECT_EQ(image->x(), page * w);
    }
}

TEST_F(HelpPanel, SetsTheRulesInItsTextBoxes) {
    struct Text {
        int index; // among the sixteen texts
        float x, y, width, height, size;
        std::uint32_t color;
        std::string text;
    };
    const float w = panel->image1->width();
    // A sample of eight of the sixteen texts. The x values are panel coordinates, so a box 50 from
    // the left edge of its page has x = 50, w + 50 or 2 * w + 50. Labels are compared exactly,
    // including line breaks and the space before one of them.
    const Text texts[] = {
        {0, 50, 150, 1266, 60, 45, kYellow, "COME SI GIOCA"},
        {1, 50, 180, 1266, 150, 35, kWhite,
         "Tarvelin è un gioco di tipo slot machine a 3 rulli, 2 spin con possibilità di hold ed "
         "un gioco bonus."},
        {3, 250, 300, 1066, 250, 35, kWhite,
         "Se sono presenti dei PUNTI, puoi toccare il tasto BET per cambiare il valore della "
         "puntata con cui giocare. Con puntata 100 o 200, il gioco funziona su 27 linee di "
         "pagamento."},
        {5, 50, 500, 1116, 250, 35, kWhite,
         "In caso di 3 simboli Bonus, oppure vincite con 3 simboli presenti sulla matrice al "
         "termine del primo spin, non sarà presente un secondo spin."},
        {8, w + 50, 100, 1266, 250, 35, kYellow, "Vincite sui Rulli"},
        {10, w + 50, 300, 1266, 450, 35, kYellow,
         "I simboli vincenti pagano da sinistra a destra. Eventuali vincite su più linee "
         "vengono sommate. Nel caso siano presenti vincite multiple su una stessa linea, verrà "
         "presa in considerazione solamente la vincita con il valore maggiore."},
        {13, 2 * w + 50, 250, 1266, 250, 35, kYellow,
         "LE VINCITE SONO PAGATE DA SINISTRA A DESTRA.\n3 SIMBOLI QAL FANNO ACCEDERE AL GIOCO "
         "BONUS. \nSI POSSONO TRATTENERE LE RUOTE SOLO DOPO IL PRIMO GIRO.\nNUDGE PUO ESSERE "
         "VARIABILE SU RULLI"},
        {15, 2 * w + 50, 600, 1266, 250, 35, kYellow,
         "100,200 PER GIOCARE.\nLE VINCITE SONO PAGATE DA SINISTRA A DESTRA.\n3 SIMBOLI QAL "
         "FANNO ACCEDERE AL GIOCO BONUS."},
    };
    const auto buttons = buttonsOf(*panel);
    ASSERT_EQ(buttons.size(), 18u);
    for (const auto& t : texts) {
        SCOPED_TRACE(t.index);
        const auto& b = *buttons[std::size_t(t.index)];
        EXPECT_EQ(b.label(), t.text);
        EXPECT_EQ(b.x(), t.x);
        EXPECT_EQ(b.y(), t.y);
        EXPECT_EQ(b.width(), t.width);
        EXPECT_EQ(b.height(), t.height);
        EXPECT_EQ(b.upState(), Assets::getTexture("emp"));
        // Among these texts only size and colour vary; font and alignment are the same throughout.
        EXPECT_EQ(b.textFormat(),
                  (platform::TextFormat{"Arial", t.size, t.color, platform::HAlign::Left,
                                        platform::VAlign::Center}));
    }
}

TEST_F(HelpPanel, ShowsTheBetAndStartButtonsWithoutActions) {
    const auto buttons = buttonsOf(*panel);
    const auto& bet = *buttons[16];
    const auto& start = *buttons[17];
    EXPECT_EQ(bet.upState(), Assets::getTexture("Spinbtn1"));
    EXPECT_EQ(bet.x(), 20);
    EXPECT_EQ(bet.y(), 370);
    EXPECT_EQ(start.upState(), Assets::getTexture("Spinbtn"));
    EXPECT_EQ(start.x(), 1140);
    EXPECT_EQ(start.y(), 590);
    // Covers all 18 buttons, texts included: a scale of 1 means no shrinking while pressed, and
    // without a TRIGGERED listener on the button a press starts nothing there.
    for (const auto& b : buttons) {
        EXPECT_EQ(b->scaleWhenDown(), 1);
        EXPECT_FALSE(b->hasEventListener(platform::events::TRIGGERED));
    }
}

TEST_F(HelpPanel, TouchingATextNeitherShrinksItNorDoesAnything) {
    // Injected touches reach only what is on the stage, and the fixture leaves the panel off it.
    headless.stage().addChild(panel);
    // Copied by value, since the vector returned by buttonsOf is a temporary that is gone after
    // this line.
    const auto title = buttonsOf(*panel)[0];
    const auto before = title->bounds();
    headless.stage().injectTouch(0, platform::TouchPhase::Began, 200, 180);
    // Compared before the Ended phase, because a pressed look would last only while the finger is
    // down.
    EXPECT_EQ(title->bounds(), before);
    headless.stage().injectTouch(0, platform::TouchPhase::Ended, 200, 180);
}

} // namespace
