// The artwork where the screens put it, drawn by the real game: the HOLD mark lets the held
// symbol show and keeps clear of the bonus symbol's word, each phase lamp fills its housing, the
// win frames land centred on their reels, the help pages' borders run whole under the pictures of
// the first page, the bonus cursor stays on its board and the opened bonus box stays inside its
// tile behind a prize that reads. Each scene is also written next to the test program
// (art_*.png) for a person to look at.
#include "MainScreenFixture.h"

#include "objects/infoclass.h"
#include "resultsGenerator/KelvoroTables.h"
#include "screen/BonusScreen.h"
#include "screen/InGame.h"
#include "screenchange/NavigationEvent.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ostream>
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

// The red of the bonus symbol's plate.
bool red(Rgb c) {
    return c.r > 120 && c.r > 2 * c.g + 40 && c.r > 2 * c.b + 40;
}

// Black as an unlit socket, darker than any of the cabinet's own dark paint.
bool black(Rgb c) {
    return std::max({c.r, c.g, c.b}) <= 16;
}

double luma(Rgb c) {
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom excluded
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
    bool empty() const { return right <= left || bottom <= top; }
    bool inside(const Box& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right &&
               bottom <= outer.bottom;
    }
    // Grows the box to take in `other`.
    void add(const Box& other) {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
    void add(int x, int y) { add({x, y, x + 1, y + 1}); }
    // An empty box that any `add` replaces.
    static Box none() { return {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)}; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}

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
    int width() const { return w_; }

    // The first point from (x, y) on, one step of (dx, dy) at a time, where `stop` holds.
    template <typename Stop>
    std::array<int, 2> walk(int x, int y, int dx, int dy, Stop stop) const {
        while (x > 0 && y > 0 && x < w_ - 1 && y < h_ - 1 && !stop(at(x, y))) {
            x += dx;
            y += dy;
        }
        return {x, y};
    }

    // The smallest box inside `within` that holds every pixel differing from `other` by more
    // than a faint glow.
    Box changedFrom(const Shot& other, Box within) const {
        Box found = Box::none();
        for (int y = within.top; y < within.bottom; ++y) {
            for (int x = within.left; x < within.right; ++x) {
                if (distance(at(x, y), other.at(x, y)) > 24) {
                    found.add(x, y);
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

// The reel (0 to 2) that shows the bonus symbol in its middle row, or -1.
int reelWithBonusInTheMiddle(const IBaseGameSpin1Results& r) {
    for (std::size_t reel = 0; reel < 3; ++reel) {
        const auto middle =
            (std::size_t(r.reelPositions()[reel]) + 1) % kelvoro::REELBANDS[reel].size();
        if (kelvoro::REELBANDS[reel][middle] == kelvoro::SYM_QAL) {
            return int(reel);
        }
    }
    return -1;
}

TEST_F(ArtPlacement, AHeldBonusSymbolKeepsItsWordClearOfTheHoldMark) {
    int reel = -1;
    arrange(play(Stake::STAKE_BASE_100, [&reel](const auto& r) {
        reel = reelWithBonusInTheMiddle(r);
        return holdsPhase(r) && reel >= 0;
    }));
    tap(*s().spin_btn);
    untilStopped();
    advance(100);
    ASSERT_GE(reel, 0);
    auto& mark = *std::array{s().h1, s().h2, s().h3}[std::size_t(reel)];
    if (!mark.visible()) {
        tap(holdButton(std::size_t(reel)));
    }
    ASSERT_TRUE(mark.visible());
    const Shot marked = shot("held_bonus");
    const Shot bare = without({&mark});

    // The symbol's red plate with its word, found in the middle row of the bare reel.
    const auto& wheel = *s().wheelmatrix->wheels()[std::size_t(reel)];
    const Box cell{int(wheel.x()), int(wheel.y()) + 200, int(wheel.x()) + wheel.icon_width(),
                   int(wheel.y()) + 400};
    Box plate = Box::none();
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            if (red(bare.at(x, y))) {
                plate.add(x, y);
            }
        }
    }
    ASSERT_FALSE(plate.empty());
    ASSERT_GT((plate.right - plate.left) * (plate.bottom - plate.top), 2000) << plate;
    int changed = 0, all = 0;
    for (int y = plate.top; y < plate.bottom; ++y) {
        for (int x = plate.left; x < plate.right; ++x) {
            ++all;
            changed += distance(bare.at(x, y), marked.at(x, y)) > 40;
        }
    }
    EXPECT_LE(changed, all / 100) << "the HOLD mark covers the plate " << plate;
}

TEST_F(ArtPlacement, EachPhaseLampFillsTheSocketOfItsHousing) {
    const std::array<std::pair<const char*, platform::Image*>, 3> lamps = {
        {{"S1", s().S1.get()}, {"S2", s().S2.get()}, {"S3", s().S3.get()}}};
    Box around = Box::none();
    for (const auto& [name, lamp] : lamps) {
        lamp->setVisible(false);
        around.add(boxOf(*lamp));
    }
    // The socket: what the lamps' boxes take in that is black while no lamp is lit.
    const Shot unlit = shot();
    std::vector<std::array<int, 2>> socket;
    for (int y = around.top; y < around.bottom; ++y) {
        for (int x = around.left; x < around.right; ++x) {
            if (black(unlit.at(x, y))) {
                socket.push_back({x, y});
            }
        }
    }
    ASSERT_GT(socket.size(), 2000u) << "the housing has a socket in " << around;
    for (const auto& [name, lamp] : lamps) {
        lamp->setVisible(true);
        const Shot lit = shot(std::string("lamp_") + name);
        lamp->setVisible(false);
        const auto showing = std::count_if(
            socket.begin(), socket.end(), [&](const auto& p) { return black(lit.at(p[0], p[1])); });
        EXPECT_EQ(showing, 0) << "black of the socket beside the lit lamp " << name;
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

// The help panel laid over the stage at one of its pages (0 to 3).
class HelpBorders : public ArtPlacement {
protected:
    void SetUp() override {
        ArtPlacement::SetUp();
        panel = h->stage().addChild(std::make_shared<objects::infoclass>());
    }
    Shot page(int index, const std::string& name = {}) {
        panel->setX(-panel->image1->width() * float(index));
        return shot(name);
    }
    // The columns of one side of the page, at most `kSide` from its edge, where a border line
    // runs in row y: brighter than the dark page. Columns count from the page's edge.
    static std::vector<bool> rails(const Shot& s, int y, bool right) {
        std::vector<bool> lit(kSide);
        for (int d = 0; d < kSide; ++d) {
            lit[std::size_t(d)] = luma(s.at(right ? s.width() - 1 - d : d, y)) > 50;
        }
        return lit;
    }
    // The texts start 50 in from the edges; the side strips before them hold only the border.
    static constexpr int kSide = 48;
    std::shared_ptr<objects::infoclass> panel;
};

TEST_F(HelpBorders, TheSidesRunWholeOnThePagesWithoutPictures) {
    for (int index : {1, 2}) {
        const Shot s = page(index, "help_page" + std::to_string(index + 1));
        for (bool right : {false, true}) {
            const auto middle = rails(s, 465, right);
            ASSERT_NE(std::count(middle.begin(), middle.end(), true), 0)
                << "page " << index + 1 << " has a border on its " << (right ? "right" : "left");
            int broken = 0;
            for (int y = 60; y < 870; ++y) {
                broken += rails(s, y, right) != middle;
            }
            EXPECT_EQ(broken, 0) << "rows of page " << index + 1 << " where the "
                                 << (right ? "right" : "left") << " border opens or changes";
        }
    }
}

TEST_F(HelpBorders, EachPictureOfTheFirstPageStandsAcrossTheWholeBorderOfItsSide) {
    page(0, "help_page1");
    // The BET and START pictures are the panel's last two children.
    const auto& children = panel->children();
    ASSERT_GE(children.size(), 2u);
    const std::array<std::pair<const char*, Box>, 2> pictures = {
        {{"BET", boxOf(*children[children.size() - 2])},
         {"START", boxOf(*children[children.size() - 1])}}};
    const Shot plain = page(1);
    for (const auto& [name, box] : pictures) {
        const bool right = box.centreX() > plain.width() / 2.0;
        const auto lines = rails(plain, 465, right);
        std::vector<int> beside;
        for (int d = 0; d < kSide; ++d) {
            const int x = right ? plain.width() - 1 - d : d;
            if (lines[std::size_t(d)] && (x < box.left || x >= box.right)) {
                beside.push_back(x);
            }
        }
        EXPECT_TRUE(beside.empty()) << "the border runs beside " << name << " at " << box
                                    << ", at x " << ::testing::PrintToString(beside);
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

TEST_P(BonusPrizeArt, TheCursorStaysInsideTheBoardOnEveryTile) {
    if (GetParam()) {
        screenchange::NavigationEvent::send(h->top(), "playBonus2");
    } else {
        screenchange::NavigationEvent::send(s(), "playBonus");
    }
    // The first entry lays its tiles by 1500 ms; the cursor hops from 2500 ms on, once a second,
    // from tile 0 through all fifteen (it makes at least 20 hops).
    advance(2000);
    auto* cursor = own(bonus().cursor());
    ASSERT_TRUE(cursor && cursor->visible());
    const Shot bare = without({cursor});
    std::vector<Box> places, frames;
    for (int tile = 0; tile < 15; ++tile) {
        places.push_back(boxOf(*cursor));
        const Shot lit = shot(tile == 0 ? (GetParam() ? "bonus2_cursor" : "bonus_cursor") : "");
        const Box frame = lit.changedFrom(bare, {0, 0, 1366, 930});
        ASSERT_FALSE(frame.empty());
        frames.push_back(frame);
        advance(1000);
    }
    // The board's dark face, walked out to its border from the gaps between the tiles: between
    // columns 0 and 1 and between rows 0 and 1 (and rows 1 and 2, columns 3 and 4).
    const int gapX = int((places[0].centreX() + places[1].centreX()) / 2);
    const int gapX2 = int((places[3].centreX() + places[4].centreX()) / 2);
    const int gapY = int((places[0].centreY() + places[5].centreY()) / 2);
    const int gapY2 = int((places[5].centreY() + places[10].centreY()) / 2);
    const auto border = [](Rgb c) { return luma(c) > 60; };
    const Box board{
        bare.walk(gapX, gapY, -1, 0, border)[0] + 1, bare.walk(gapX, gapY, 0, -1, border)[1] + 1,
        bare.walk(gapX2, gapY, 1, 0, border)[0], bare.walk(gapX, gapY2, 0, 1, border)[1]};
    for (std::size_t tile = 0; tile < frames.size(); ++tile) {
        EXPECT_TRUE(frames[tile].inside(board)) << "the cursor on tile " << tile << " draws "
                                                << frames[tile] << " on the board " << board;
    }
}

INSTANTIATE_TEST_SUITE_P(BothBonusScreens, BonusPrizeArt, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TopGame" : "BaseGame"; });

} // namespace
