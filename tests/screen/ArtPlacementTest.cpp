// The artwork where the screens put it, drawn by the real game: the HOLD mark lets the held
// symbol show, the win frames land centred on their reels, the opened bonus box stays inside its
// tile behind a prize that reads. Each scene is also written next to the test program
// (art_*.png) for a person to look at.
#include "MainScreenFixture.h"

#include "screen/BonusScreen.h"
#include "screen/InGame.h"
#include "screenchange/NavigationEvent.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace basegame;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Largest difference of one channel between two colours.
int distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A colour that belongs to a symbol rather than to the ivory reel band.
bool vivid(Rgb c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60;
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom excluded
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
    bool empty() const { return right <= left || bottom <= top; }
};

// The stage as drawn, one colour per pixel.
class Shot {
public:
    explicit Shot(SDL_Surface* surface) : w_(surface->w), h_(surface->h) {
        pixels_.reserve(std::size_t(w_) * std::size_t(h_));
        const int bytes = surface->format->BytesPerPixel;
        for (int y = 0; y < h_; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < w_; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, row + x * bytes, std::size_t(bytes));
                std::uint8_t r = 0, g = 0, b = 0;
                SDL_GetRGB(pixel, surface->format, &r, &g, &b);
                pixels_.push_back({r, g, b});
            }
        }
    }
    Rgb at(int x, int y) const {
        return pixels_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
    }

    // The smallest box inside `within` that holds every pixel differing from `other` by more
    // than a faint glow.
    Box changedFrom(const Shot& other, Box within) const {
        Box found{within.right, within.bottom, within.left, within.top};
        for (int y = within.top; y < within.bottom; ++y) {
            for (int x = within.left; x < within.right; ++x) {
                if (distance(at(x, y), other.at(x, y)) > 24) {
                    found.left = std::min(found.left, x);
                    found.top = std::min(found.top, y);
                    found.right = std::max(found.right, x + 1);
                    found.bottom = std::max(found.bottom, y + 1);
                }
            }
        }
        return found;
    }

private:
    int w_, h_;
    std::vector<Rgb> pixels_;
};

// The box of an object's picture on the stage.
Box boxOf(const platform::DisplayObject& o) {
    const auto b = o.boundsIn(nullptr);
    return {int(std::lround(b.x)), int(std::lround(b.y)), int(std::lround(b.x + b.width)),
            int(std::lround(b.y + b.height))};
}

class ArtPlacement : public BaseGameTest {
protected:
    Shot shot(const std::string& name = {}) {
        if (!name.empty()) {
            EXPECT_TRUE(h->savePng("art_" + name + ".png"));
        }
        return Shot(h->render());
    }
    // The stage drawn with those objects hidden, then shown again.
    Shot without(const std::vector<platform::DisplayObject*>& hidden) {
        for (auto* o : hidden) {
            o->setVisible(false);
        }
        Shot s(h->render());
        for (auto* o : hidden) {
            o->setVisible(true);
        }
        return s;
    }
};

// The middle of a reel's band on the stage.
double reelCentre(const screen::setimages& reel) {
    return reel.x() + reel.icon_width() / 2.0;
}

TEST_F(ArtPlacement, TheHeldSymbolShowsThroughItsHoldMark) {
    arrange(play(Stake::STAKE_BASE_100, [](const auto& r) {
        return holdsPhase(r) && r.hasHolds() && r.holdsPattern()[0] && r.holdsPattern()[1];
    }));
    shot("idle");
    tap(*s().spin_btn);
    advance(300);
    shot("spin1");
    untilStopped();
    advance(100);
    std::vector<platform::DisplayObject*> marks;
    for (auto* mark : {s().h1.get(), s().h2.get(), s().h3.get()}) {
        if (mark->visible()) {
            marks.push_back(mark);
        }
    }
    ASSERT_GE(marks.size(), 2u);
    const Shot marked = shot("holds");
    const Shot bare = without(marks);
    for (auto* mark : marks) {
        const Box box = boxOf(*mark);
        int symbol = 0, kept = 0, changed = 0, all = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                const Rgb under = bare.at(x, y), over = marked.at(x, y);
                ++all;
                changed += distance(under, over) > 80;
                if (vivid(under)) {
                    ++symbol;
                    kept += distance(under, over) <= 64;
                }
            }
        }
        ASSERT_GT(symbol, all / 5) << "the held reel shows a symbol under its mark";
        EXPECT_GE(kept, symbol * 2 / 3)
            << "the symbol's colours stay under the mark at x " << box.left;
        EXPECT_GE(changed, all / 20) << "the mark itself still shows at x " << box.left;
    }
}

TEST_F(ArtPlacement, TheBaseGameWinFrameIsCentredOnEachReel) {
    const Shot bare = shot();
    for (const auto& sprite : {s().boni, s().boni1, s().boni2}) {
        sprite->setVisible(true);
    }
    const Shot lit = shot("win_frames");
    const auto& reels = s().wheelmatrix->wheels();
    // The blink lights the middle row, 200 to 400 below the reels' top.
    for (std::size_t i = 0; i < reels.size(); ++i) {
        const double centre = reelCentre(*reels[i]);
        const Box frame = lit.changedFrom(bare, {int(centre) - 160, 300, int(centre) + 160, 630});
        ASSERT_FALSE(frame.empty());
        EXPECT_NEAR(frame.centreX(), centre, 1.0) << "reel " << i + 1;
        EXPECT_NEAR(frame.centreY(), reels[i]->y() + 300.0, 1.0) << "reel " << i + 1;
    }
}

TEST_F(ArtPlacement, TheTopGameWinFrameIsCentredOnEachCell) {
    auto& top = h->top();
    h->base().credits = 1000;
    screenchange::NavigationEvent::send(h->base(), "play2");
    advance(600);
    const Shot bare = shot();
    const auto& reels = top.wheelmatrix->wheels();
    // One row at a time: frames of neighbouring rows overlap by their glow.
    const std::array<std::array<int, 3>, 3> rows = {{{3, 4, 5}, {0, 1, 2}, {6, 7, 8}}};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (int cell : rows[row]) {
            top.iboni[std::size_t(cell)]->setVisible(true);
        }
        const Shot lit = shot(row == 1 ? "top_win_frames" : "");
        for (std::size_t reel = 0; reel < reels.size(); ++reel) {
            const double centreX = reelCentre(*reels[reel]);
            const double centreY = reels[reel]->y() + 200.0 * double(row) + 100;
            const Box frame = lit.changedFrom(bare, {int(centreX) - 160, int(centreY) - 140,
                                                     int(centreX) + 160, int(centreY) + 140});
            ASSERT_FALSE(frame.empty());
            EXPECT_NEAR(frame.centreX(), centreX, 2.5) << "row " << row << " reel " << reel + 1;
            EXPECT_NEAR(frame.centreY(), centreY, 2.0) << "row " << row << " reel " << reel + 1;
        }
        for (int cell : rows[row]) {
            top.iboni[std::size_t(cell)]->setVisible(false);
        }
    }
}

// The bonus screens from the point of view of the prize they show.
class BonusPrizeArt : public ArtPlacement, public ::testing::WithParamInterface<bool> {
protected:
    screen::BonusScreen& bonus() {
        return GetParam() ? static_cast<screen::BonusScreen&>(*h->game().screenBonusGame2)
                          : static_cast<screen::BonusScreen&>(*h->game().screenBonusGame);
    }
    // Opens the bonus with `prize` and runs it to its reveal.
    void reveal(std::int32_t prize) {
        if (GetParam()) {
            h->top().p1 = prize;
            screenchange::NavigationEvent::send(h->top(), "playBonus2");
        } else {
            s().p1 = prize;
            screenchange::NavigationEvent::send(s(), "playBonus");
        }
        for (int frame = 0; frame < 6000 && !bonus().prizeText().visible(); ++frame) {
            advance(kFrameMs);
        }
        ASSERT_TRUE(bonus().prizeText().visible());
        advance(500);
    }
    // The screen's own child that is `o`, to hide it for a moment.
    platform::DisplayObject* own(const platform::DisplayObject& o) {
        for (const auto& child : bonus().children()) {
            if (child.get() == &o) {
                return child.get();
            }
        }
        ADD_FAILURE() << "not a child of the bonus screen";
        return nullptr;
    }
};

TEST_P(BonusPrizeArt, TheOpenedBoxStaysInItsTileBehindAPrizeThatReads) {
    reveal(10000);
    const Shot revealed = shot(GetParam() ? "bonus2_prize" : "bonus_prize");
    auto* clip = own(bonus().prizeClip());
    auto* text = own(bonus().prizeText());
    ASSERT_TRUE(clip && text);
    const Shot noText = without({text});
    const Shot bare = without({clip, text});

    // The tile the cursor stopped on (a picture of 210 x 200): its centre lies at the prize
    // clip + (116, 90).
    const float tileX = bonus().prizeClip().x() + 116, tileY = bonus().prizeClip().y() + 90;
    const Box tile{int(tileX) - 105, int(tileY) - 100, int(tileX) + 105, int(tileY) + 100};
    const Box opened = revealed.changedFrom(bare, {0, 0, 1366, 930});
    ASSERT_FALSE(opened.empty());
    EXPECT_GE(opened.left, tile.left);
    EXPECT_GE(opened.top, tile.top);
    EXPECT_LE(opened.right, tile.right);
    EXPECT_LE(opened.bottom, tile.bottom);

    // The prize's white digits stand on a dark window: the box behind them stays dark, and the
    // digits fit inside it.
    const Box digits = revealed.changedFrom(noText, {0, 0, 1366, 930});
    ASSERT_FALSE(digits.empty());
    double light = 0;
    int count = 0;
    for (int y = digits.top; y < digits.bottom; ++y) {
        for (int x = digits.left; x < digits.right; ++x) {
            const Rgb c = noText.at(x, y);
            light += 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            ++count;
        }
    }
    EXPECT_LT(light / count, 70) << "the window behind the prize is dark";
}

INSTANTIATE_TEST_SUITE_P(BothBonusScreens, BonusPrizeArt, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TopGame" : "BaseGame"; });

} // namespace
