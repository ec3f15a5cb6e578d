/*
 * Lays out the help panel as one wide strip of pages, built entirely in the constructor. The page
 * pictures go in first, then the texts from kTexts, then two button pictures, so the later ones
 * lie on top. The texts are labels of actionless buttons, each placed by its page number and its
 * offset within that page. A missing or wrong asset key throws AssetError out of the constructor.
 */
#include "objects/infoclass.h"

#include "assets/Assets.h"
#include "platform/text/TextFormat.h"

#include <string_view>

namespace objects {
namespace {

constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// One row of the rules table: where a text's box lies on its page and how the text looks.
struct HelpText {
    int page; // 1 to 3: the text's x is counted from that page's left edge
    // The box is not the text's own extent: the text is centred vertically in it, so y = 200 with
    // height 250 puts its middle at 325. Neighbouring boxes on page 1 overlap, and their middles,
    // 325, 425 and 525, are what space the lines. To move a text without resizing its box, change
    // y alone.
    float x, y, width, height, size;
    std::uint32_t color;
    std::string_view text;
};

// The rules, in the order they are laid on the panel.
constexpr HelpText kTexts[] = {
    {1, 50, 150, 1266, 60, 45, kYellow, "COME SI GIOCA"},
    {1, 50, 180, 1266, 150, 35, kWhite,
     "Tarvelin è un gioco di tipo slot machine a 3 rulli, 2 spin con possibilità di hold ed un "
     "gioco bonus."},
    {1, 50, 200, 1266, 250, 35, kYellow, "Selezionare un Bet per il gioco"},
    {1, 250, 300, 1066, 250, 35, kWhite,
     "Se sono presenti dei PUNTI, puoi toccare il tasto BET per cambiare il valore della puntata "
     "con cui giocare. Con puntata 100 o 200, il gioco funziona su 27 linee di pagamento."},
    {1, 50, 400, 1266, 250, 35, kYellow, "Tocca il tasto START per iniziare lo spin"},
    {1, 50, 500, 1116, 250, 35, kWhite,
     "In caso di 3 simboli Bonus, oppure vincite con 3 simboli presenti sulla matrice al termine "
     "del primo spin, non sarà presente un secondo spin."},
    {1, 50, 600, 1266, 250, 35, kYellow, "Scegliere i rulli da tenere, e iniziare il secondo spin"},
    {1, 50, 670, 1266, 250, 35, kWhite,
     "Al termine del primo spin ti vengono suggeriti dei rulli da mantenere e dei rulli da "
     "scartare. Tocca i rulli per mantenerli o cambiarli."},
    {2, 50, 100, 1266, 250, 35, kYellow, "Vincite sui Rulli"},
    {2, 50, 200, 1266, 250, 35, kYellow,
     "Se una linea di vincita contiene 3 simboli uguali su rulli consecutivi, si ottiene una "
     "vincita. In questo caso il valore della vincita, riportato nella tabella di pagamento, "
     "viene aggiunto al campo PUNTI."},
    {2, 50, 300, 1266, 450, 35, kYellow,
     "I simboli vincenti pagano da sinistra a destra. Eventuali vincite su più linee vengono "
     "sommate. Nel caso siano presenti vincite multiple su una stessa linea, verrà presa in "
     "considerazione solamente la vincita con il valore maggiore."},
    {2, 50, 600, 1266, 250, 35, kYellow,
     "Se il contatore PUNTI ha valore diverso da 0, per ogni manche il costo della puntata viene "
     "detratto da tale contatore. Se il valore totale dei PUNTI ottenuti supera 10.000, questi "
     "vengono automaticamente trasferiti in COIN e la partita termina."},
    {3, 50, 100, 1266, 250, 35, kYellow, "GIOCO BASE 1 LINEA DI VINCITA."},
    {3, 50, 250, 1266, 250, 35, kYellow,
     "LE VINCITE SONO PAGATE DA SINISTRA A DESTRA.\n"
     "3 SIMBOLI QAL FANNO ACCEDERE AL GIOCO BONUS. \n"
     "SI POSSONO TRATTENERE LE RUOTE SOLO DOPO IL PRIMO GIRO.\n"
     "NUDGE PUO ESSERE VARIABILE SU RULLI"},
    {3, 50, 450, 1266, 250, 35, kYellow, "GIOCO SUPERIORE 27 LINEE DI VINCITA."},
    {3, 50, 600, 1266, 250, 35, kYellow,
     "100,200 PER GIOCARE.\n"
     "LE VINCITE SONO PAGATE DA SINISTRA A DESTRA.\n"
     "3 SIMBOLI QAL FANNO ACCEDERE AL GIOCO BONUS."},
};

std::shared_ptr<platform::Image> pictureAt(std::string_view key, float x, float y) {
    auto image = std::make_shared<platform::Image>(Assets::getTexture(key));
    image->setPosition(x, y);
    return image;
}

// A button with no action that keeps its size when touched.
std::shared_ptr<platform::Button> stillButton(std::string_view key, std::string label = {}) {
    auto button = std::make_shared<platform::Button>(Assets::getTexture(key), std::move(label));
    // A scale of 1 while pressed leaves the size alone, so that a touch on a text or picture shows
    // no reaction.
    button->setScaleWhenDown(1);
    return button;
}

// A text: the label of a button of "emp" stretched to the text's box, set left and centred
// vertically in the box.
std::shared_ptr<platform::Button> textBox(const HelpText& t, float pageWidth) {
    auto button = stillButton("emp", std::string(t.text));
    button->setTextFormat(platform::TextFormat{"Arial", t.size, t.color, platform::HAlign::Left,
                                               platform::VAlign::Center});
    button->setWidth(t.width);
    button->setHeight(t.height);
    // Pages count from 1, so page 1 adds no offset. With pages 1000 wide, a page 3 text at x = 50
    // lands at 2 * 1000 + 50 = 2050.
    button->setPosition(float(t.page - 1) * pageWidth + t.x, t.y);
    return button;
}

} // namespace

infoclass::infoclass() {
    image2 = std::make_shared<platform::Image>(Assets::getTexture("image2"));
    // Three widths of its own to the right, which is the fourth page position, after the three
    // copies of image1, as long as both pictures are equally wide.
    image2->setX(3 * image2->width());
    addChild(image2);
    image1 = addChild(pictureAt("image1", 0, 0));
    // The copies of image1 and the texts are all placed by this measured width, so they stay
    // aligned if the picture changes. HelpHost measures its snap thresholds with the width its
    // caller passes, which has to agree with this one.
    const float pageWidth = image1->width();
    addChild(pictureAt("image1", pageWidth, 0));
    addChild(pictureAt("image1", 2 * pageWidth, 0));
    for (const auto& text : kTexts) {
        addChild(textBox(text, pageWidth));
    }
    // Both positions lack a page offset, so these two pictures belong to page 1. They are added
    // after the texts to lie above the text boxes, which reach across the same area.
    addChild(stillButton("Spinbtn1"))->setPosition(20, 370);
    addChild(stillButton("Spinbtn"))->setPosition(1140, 590);
}

} // namespace objects
