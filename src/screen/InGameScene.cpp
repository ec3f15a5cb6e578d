// The top game screen's layout (cells, reels, controls, display order), the store read that
// ends it, and the save on the application's deactivation.
#include "screen/InGame.h"

#include "objects/AnimatedSymbol.h"
#include "platform/store/Store.h"
#include "screen/movingcontrols.h"

#include <cmath>

namespace screen {
namespace {

constexpr float kButtonsY = 810;
constexpr float kSpinX = kStageWidth - 220 - 90;
constexpr float kBetX = 816;
constexpr float kCollectX = 576;
constexpr float kLineX = 336;
constexpr float kHelpX = 90;
constexpr float kStakeX = 1080;
constexpr float kStakeY = 30;
constexpr float kFieldWidth = 180;
constexpr float kFieldHeight = 80;
constexpr float kFieldsY = 40;
constexpr float kTextSize = 70;

// Cell centres: x by reel, y by row; cells 0-2 middle, 3-5 top, 6-8 bottom.
constexpr float kCellX[] = {213, 555, 896};
constexpr float kMiddleY = 475;
constexpr float kTopY = 275;
constexpr float kBottomY = 675;
// The bell animation sits 3 pixels higher on the middle row.
constexpr float kBellMiddleY = 472;

// The reels: y, and the shift of each one to the left of its regular place.
constexpr float kReelY = 180 + 1.5f - 12;
constexpr float kReelLeft = 146;
constexpr float kReelShift[] = {183, 205, 230};

float cellY(int cell, bool bellFamily) {
    switch (cell / 3) {
    case 0:
        return bellFamily ? kBellMiddleY : kMiddleY;
    case 1:
        return kTopY;
    default:
        return kBottomY;
    }
}

} // namespace

void InGame::showCount(const platform::TextFieldPtr& field, double value) {
    if (field) {
        field->setText(wholeText(value));
    }
}

void InGame::InitScene() {
    bet200->setVisible(false);
    tf2 = {"font", kTextSize, YELLOW, platform::HAlign::Center, platform::VAlign::Center};
    tf3 = {"font2", kTextSize, WHITE, platform::HAlign::Center, platform::VAlign::Center};
    const auto field = [](platform::TextFormat format, float x, std::string name) {
        auto f = std::make_shared<platform::TextField>(kFieldWidth, kFieldHeight, "", format);
        f->setShrinkToFit(true); // six digits and more would break onto a second line
        f->setPosition(x, kFieldsY);
        f->setName(std::move(name));
        return f;
    };
    icreditxt = field(tf3, 125, "icreditxt");
    creditxt = field(tf2, 480, "creditxt");
    m_TextField = field(tf3, container->width() + 150, "m_TextField");
    showCount(icreditxt, highs);
    showCount(creditxt, credits);
    showCount(m_TextField, l);

    placeSprites();
    bet100->setPosition(kStakeX, kStakeY);
    bet200->setPosition(kStakeX, kStakeY);
    spin_btn->setPosition(kSpinX, kButtonsY);
    bet->setPosition(kBetX, kButtonsY);
    rnfi->setPosition(kCollectX, kButtonsY);
    line->setPosition(kLineX, kButtonsY);
    infi->setPosition(kHelpX, kButtonsY);
    buildReels();
    addToDisplay();
    readStore();
}

void InGame::placeSprites() {
    for (auto* family : {&boni, &loni, &koni, &soni, &oboni, &goni, &gggoni, &ggoni, &iboni}) {
        for (int cell = 0; cell < ingame::kCells; ++cell) {
            auto& sprite = (*family)[std::size_t(cell)];
            sprite->setPosition(kCellX[cell % 3], cellY(cell, family == &gggoni));
            sprite->setVisible(false);
        }
    }
}

void InGame::buildReels() {
    std::vector<std::shared_ptr<setimages>> reels;
    for (auto* pictures : {&icons, &icons1, &icons2}) {
        auto reel = std::make_shared<setimages>(TOTAL_ROW, *pictures, 0);
        reel->rotation_handler = std::make_shared<movingcontrols>(*reel);
        reels.push_back(reel);
    }
    // Reels 2 and 3 are placed by reel 1's width.
    const float w = float(reels[0]->icon_width());
    for (std::size_t i = 0; i < reels.size(); ++i) {
        const float x = kReelLeft + float(i) * (w + float(ICON_OFFSET_X)) + float(ICON_OFFSET_X) -
                        kReelShift[i];
        reels[i]->setPosition(x, kReelY);
    }
    wheelmatrix = std::make_shared<block>(reels);
}

void InGame::addToDisplay() {
    addChild(background);
    addChild(wheelmatrix);
    addChild(m_TextField);
    addChild(icreditxt);
    addChild(bet);
    for (auto* family : {&boni, &loni, &koni, &ggoni, &gggoni, &goni, &oboni, &soni, &iboni}) {
        for (const auto& sprite : *family) {
            addChild(sprite);
        }
    }
    addChild(infi);
    addChild(bet100);
    addChild(bet200);
    addChild(spin_btn);
    addChild(rnfi);
    addChild(line);
    addChild(creditxt);
}

void InGame::readStore() {
    if (!newsave->has("credits")) {
        return;
    }
    highs = wholeInt32(double(newsave->get("highs").value_or(0)));
    credits = wholeInt32(double(*newsave->get("credits")));
    const auto coins = newsave->get("l");
    l = coins ? double(*coins) : std::numeric_limits<double>::quiet_NaN();
}

void InGame::onExit() {
    if (newsave) {
        writeStore();
    }
}

void InGame::saveSettled() {
    // Only while this screen holds the counters: away, they are the base game's to save.
    if (newsave && inPlay_) {
        writeStore();
    }
}

std::int32_t InGame::prizeOwed() const {
    return bonusPending_ ? p1 : 0;
}

void InGame::writeStore() {
    // In the middle of a spin the store keeps the counters of the last settled moment.
    if (inPlay_ && !settle_.playInFlight()) {
        newsave->set("credits", addCounters(credits, prizeOwed()));
        newsave->set("l", wholeInt64(l));
        newsave->set("highs", highs);
    }
    newsave->set("bet1", wholeInt64(bet1));
    newsave->flush();
}

} // namespace screen
