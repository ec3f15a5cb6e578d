// The number displays of both games and of the bonus screens: every value a counter can reach,
// up to nine digits and a minus sign, is shown on one line inside its box and centred, reached
// through the screens' own paths (the store's counters handed over at load, the switch to the
// top game, a collect, a 10,000 transfer, a bonus prize, a nudge run). On the drawn stage the
// base game's numbers stay inside the openings of their frames, as clear of the frames' lines
// as the top game's; two of those drawings are written next to the test program
// (counters_base_*.png) for a person to look at.
#include "InGameTestSupport.h"
#include "MainScreenFixture.h"

#include "platform/text/TextField.h"
#include "screenchange/NavigationEvent.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using basegame::BaseGameTest;
using platform::TextField;

// A display as the player sees it: its name and its text field.
struct Shown {
    std::string_view display;
    const TextField* field;
};

// Values that fit every box today, six digits (the top game's boxes broke there), eight (the
// base game's broke there), nine, and below 0.
constexpr std::int64_t kValues[] = {0,         99999, 119700,    12345678,
                                    123456789, -50,   -12345678, -123456789};

std::string wholeText(std::int64_t v) {
    return std::to_string(v);
}

// The height of one line of digits in that field: the laid-out "8" of a field like it.
float oneLineHeight(const TextField& field) {
    TextField probe(field.width(), field.height(), "8", field.format());
    return probe.textBounds().height;
}

// The value on one line, inside the box, centred across it.
void expectFitsItsBox(const Shown& shown, std::int64_t value) {
    SCOPED_TRACE(std::string(shown.display) + " showing " + wholeText(value));
    const TextField& f = *shown.field;
    ASSERT_EQ(f.text(), wholeText(value));
    const platform::Rect drawn = f.textBounds();
    ASSERT_FALSE(drawn.empty());
    constexpr float kEdge = 0.01f;
    EXPECT_GE(drawn.x, -kEdge);
    EXPECT_LE(drawn.right(), f.width() + kEdge);
    EXPECT_GE(drawn.y, -kEdge);
    EXPECT_LE(drawn.bottom(), f.height() + kEdge);
    EXPECT_LE(drawn.height, oneLineHeight(f) + kEdge) << "broken onto more than one line";
    // Centred by the glyphs' advances, so the ink may sit a few pixels off the middle.
    EXPECT_NEAR(drawn.x + drawn.width / 2, f.width() / 2, 4);
}

class CounterDisplays : public BaseGameTest {
protected:
    void SetUp() override {}
    void TearDown() override {
        h.reset();
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    // Starts the game on a store holding those counters.
    void startWith(std::int64_t points, std::int64_t coins, std::int64_t record) {
        h.reset();
        folder_ = std::filesystem::temp_directory_path() /
                  ("tarvelin-counter-displays-" + std::to_string(::getpid()));
        basegame::writeStore(folder_, points, coins, record);
        start({folder_});
    }

    screen::InGame& top() { return h->top(); }

    // The top game entered by its button with the base game's counters.
    void enterTopGame() {
        screenchange::NavigationEvent::send(s(), "play2");
        advance(500 + 2 * basegame::kFrameMs);
    }

    // Scripts the top game's spins: none of them wins.
    void topSpinsWinNothing() {
        top().outcomes.spin = [](const Stake&) { return ingametest::record({}); };
    }

    // Starts a nudge run that has `nudges` left, which shows them.
    void startNudgeRunWith(std::int64_t nudges) {
        startWith(1000, 10000, 10000);
        arrange([](IKelvoroResultsGenerator& engine) {
            const auto r = engine.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
            return r->numNudges() > 0 && !r->hasWinlines() && !r->hasScatterWin();
        });
        tap(*s().spin_btn);
        untilStopped();
        advance(10);
        s().lol = double(nudges);
        tap(*s().spin_btn);
    }

    // Runs a bonus screen until its prize is shown.
    void untilPrizeShown(const screen::BonusScreen& bonus) {
        for (int frame = 0; frame < 6000 && !bonus.prizeText().visible(); ++frame) {
            advance(basegame::kFrameMs);
        }
        ASSERT_TRUE(bonus.prizeText().visible());
    }

private:
    std::filesystem::path folder_;
};

// Each path starts a game, brings `value` to the displays it names and returns them.
struct Path {
    std::string_view name;
    std::function<std::vector<Shown>(std::int64_t)> reach;
};

TEST_F(CounterDisplays, EveryValueShowsOnOneLineInsideItsBoxCentred) {
    const Path paths[] = {
        {"the store's counters handed over at load",
         [this](std::int64_t v) {
             startWith(v, v, v);
             return std::vector<Shown>{{"base points", s().creditxt.get()},
                                       {"base coins", s().m_TextField.get()},
                                       {"base record", s().wintxt.get()}};
         }},
        {"the switch to the top game",
         [this](std::int64_t v) {
             startWith(v, v, v);
             enterTopGame();
             return std::vector<Shown>{{"top points", top().creditxt.get()},
                                       {"top coins", top().m_TextField.get()},
                                       {"top record", top().icreditxt.get()}};
         }},
        {"a collect in the base game",
         [this](std::int64_t v) {
             startWith(500, double(v) - 500, 10000);
             tap(*s().rnfi);
             return std::vector<Shown>{{"base coins", s().m_TextField.get()}};
         }},
        {"a collect in the top game, back in the base game",
         [this](std::int64_t v) {
             startWith(500, double(v) - 500, 10000);
             enterTopGame();
             tap(*top().rnfi);
             return std::vector<Shown>{{"top coins", top().m_TextField.get()},
                                       {"base coins", s().m_TextField.get()}};
         }},
        {"a transfer at the end of a top-game spin",
         [this](std::int64_t v) {
             startWith(10'101, double(v) - 10'000, 10000);
             enterTopGame();
             topSpinsWinNothing();
             tap(*top().spin_btn);
             advance(basegame::kSpinMs);
             return std::vector<Shown>{{"top coins", top().m_TextField.get()}};
         }},
        {"a transfer at the end of spin 2",
         [this](std::int64_t v) {
             startWith(10'101, double(v) - 10'000, 10000);
             arrange(basegame::play(Stake::STAKE_BASE_100, basegame::holdsPhase, {},
                                    [](const IBaseGameSpin2Results& r) {
                                        return !r.hasWinlines() && !r.hasScatterWin() &&
                                               r.numNudges() == 0;
                                    }));
             tap(*s().spin_btn);
             untilStopped();
             advance(5);
             tap(*s().spin_btn);
             untilStopped();
             return std::vector<Shown>{{"base coins", s().m_TextField.get()}};
         }},
        {"the base game's bonus prize",
         [this](std::int64_t v) {
             startWith(500, 10000, 10000);
             s().p1 = double(v);
             screenchange::NavigationEvent::send(s(), "playBonus");
             const auto& bonus = *h->game().screenBonusGame;
             untilPrizeShown(bonus);
             return std::vector<Shown>{{"base bonus prize", &bonus.prizeText()}};
         }},
        {"the top game's bonus prize",
         [this](std::int64_t v) {
             startWith(500, 10000, 10000);
             enterTopGame();
             top().p1 = std::int32_t(v);
             screenchange::NavigationEvent::send(top(), "playBonus2");
             const auto& bonus = *h->game().screenBonusGame2;
             untilPrizeShown(bonus);
             return std::vector<Shown>{{"top bonus prize", &bonus.prizeText()}};
         }},
    };
    for (const auto& path : paths) {
        for (const std::int64_t value : kValues) {
            SCOPED_TRACE(path.name);
            for (const auto& shown : path.reach(value)) {
                expectFitsItsBox(shown, value);
            }
        }
    }
}

// The pixels of the whole stage as drawn now.
std::vector<unsigned char> pixels(harness::GameHarness& h) {
    SDL_Surface* out = h.render();
    if (!out) {
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(out->pixels);
    return {bytes, bytes + out->pitch * out->h};
}

TEST_F(CounterDisplays, ValuesThatFitLookExactlyAsBeforeTheyCouldShrink) {
    for (const std::int64_t value : {std::int64_t(0), std::int64_t(99999), std::int64_t(-50)}) {
        SCOPED_TRACE(value);
        startWith(value, value, value);
        const std::vector<TextField*> base = {s().creditxt.get(), s().m_TextField.get(),
                                              s().wintxt.get(), s().nudgetxt.get()};
        const auto compare = [this](const std::vector<TextField*>& displays) {
            const auto shrinking = pixels(*h);
            for (auto* field : displays) {
                field->setShrinkToFit(false);
            }
            EXPECT_TRUE(shrinking == pixels(*h));
            for (auto* field : displays) {
                field->setShrinkToFit(true);
            }
        };
        compare(base);
        enterTopGame();
        compare({top().creditxt.get(), top().m_TextField.get(), top().icreditxt.get()});
    }
}

// The stage as drawn now, as 8-bit red, green and blue.
class Drawn {
public:
    explicit Drawn(harness::GameHarness& h) {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(h.render(), SDL_PIXELFORMAT_RGB24, 0);
        if (!rgb) {
            ADD_FAILURE() << SDL_GetError();
            return;
        }
        width_ = rgb->w;
        height_ = rgb->h;
        for (int y = 0; y < rgb->h; ++y) {
            const auto* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
            bytes_.insert(bytes_.end(), row, row + 3 * rgb->w);
        }
        SDL_FreeSurface(rgb);
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Largest difference of one channel at that pixel.
    int differenceAt(const Drawn& other, int x, int y) const {
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            most = std::max(most, std::abs(int(channel(x, y, c)) - int(other.channel(x, y, c))));
        }
        return most;
    }
    // Lit: no part of a display's dark opening (its frame's chrome, the cabinet's rim below).
    bool lit(int x, int y) const {
        return std::max({channel(x, y, 0), channel(x, y, 1), channel(x, y, 2)}) > 64;
    }

private:
    unsigned char channel(int x, int y, std::size_t c) const {
        return bytes_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 3 + c];
    }
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> bytes_;
};

struct Pixel {
    int x, y;
};

// The dark opening inside a display's frame, found on a drawing without its text: from the
// middle of the field up and down to the frame, then along each row between to the frame on
// either side.
class Opening {
public:
    Opening(const Drawn& frameOnly, const TextField& field) : frame_(frameOnly) {
        const auto box = field.boundsIn(nullptr);
        const int x = int(box.x + box.width / 2), y = int(box.y + box.height / 2);
        reach_ = int(box.width / 2) + kBeyond;
        top_ = edge(x, y, 0, -1);
        bottom_ = edge(x, y, 0, 1);
        for (int row = top_ + 1; row < bottom_; ++row) {
            spans_.push_back({edge(x, row, -1, 0), edge(x, row, 1, 0)});
        }
        if (const int right = edge(x, y, 1, 0); right != kNone) {
            outsideRight_ = right;
            while (frame_.contains(outsideRight_, y) && frame_.lit(outsideRight_, y)) {
                ++outsideRight_;
            }
        }
    }
    // Whether a frame stands round the middle of the field within reach.
    bool found() const {
        return top_ != kNone && bottom_ != kNone && outsideRight_ != kNone &&
               spans_[spans_.size() / 2].first != kNone;
    }
    // How many pixels from p to the frame the nearer way across or along, p itself counted:
    // 1 next to the frame, 0 on it or beyond (or on a row where the frame has a gap).
    int clearance(Pixel p) const {
        if (p.y <= top_ || p.y >= bottom_) {
            return 0;
        }
        const auto [left, right] = spans_[std::size_t(p.y - top_ - 1)];
        if (left == kNone || right == kNone) {
            return 0;
        }
        return std::max(0, std::min({p.x - left, right - p.x, p.y - top_, bottom_ - p.y}));
    }
    // The first pixel right of the frame, across the middle of the field: where the gap to the
    // next display begins.
    int outsideRight() const { return outsideRight_; }

private:
    static constexpr int kBeyond = 20; // past the field's half width, where a frame must be
    static constexpr int kNone = std::numeric_limits<int>::min();
    // The first lit pixel from (x, y) in steps of (dx, dy), or kNone when none is in reach.
    int edge(int x, int y, int dx, int dy) const {
        for (int step = 0; step < reach_; ++step, x += dx, y += dy) {
            if (frame_.contains(x, y) && frame_.lit(x, y)) {
                return dx != 0 ? x : y;
            }
        }
        return kNone;
    }
    const Drawn& frame_;
    int reach_ = 0, top_ = kNone, bottom_ = kNone, outsideRight_ = kNone;
    std::vector<std::pair<int, int>> spans_; // the frame's x left and right, row by row
};

// Where a display's text lies against its frame: the pixels its text changes (a drawing of the
// same stage with the text emptied tells them from the frame's), taken over more than its box.
struct TextInFrame {
    int pixels = 0;
    int outside = 0; // on the frame or beyond it
    int leastClearance = std::numeric_limits<int>::max();
    int pastTheFrameRight = 0; // in the gap to the next display or further
};

TextInFrame measure(harness::GameHarness& h, TextField& field) {
    const Drawn withText(h);
    const std::string text = field.text();
    field.setText("");
    const Drawn frameOnly(h);
    field.setText(text);
    const Opening opening(frameOnly, field);
    EXPECT_TRUE(opening.found()) << "no frame round the field";
    const auto box = field.boundsIn(nullptr);
    constexpr int kSpill = 40;
    TextInFrame found;
    for (int y = int(box.y) - kSpill; y < int(box.bottom()) + kSpill; ++y) {
        for (int x = int(box.x) - kSpill; x < int(box.right()) + kSpill; ++x) {
            if (!withText.contains(x, y) || withText.differenceAt(frameOnly, x, y) <= 24) {
                continue;
            }
            ++found.pixels;
            found.pastTheFrameRight += x >= opening.outsideRight() ? 1 : 0;
            if (const int clear = opening.clearance({x, y}); clear == 0) {
                ++found.outside;
            } else {
                found.leastClearance = std::min(found.leastClearance, clear);
            }
        }
    }
    return found;
}

// Nine digits of the widest glyph, all ten digits but one, a sign; and seven digits, which
// fill the nudges' frame without filling its box.
constexpr std::int64_t kWideValues[] = {999999999, 987654321, -123456789, 9999999};

// A display whose text a test changes for a moment: its name and its text field.
struct Display {
    std::string_view name;
    TextField* field;
};

class CounterFrames : public CounterDisplays {
protected:
    // The least clearance that the top game's numbers keep from their frames (its boxes are
    // the openings of its frames), over the wide values; each of them inside its frame.
    int topGameMargin() {
        int least = std::numeric_limits<int>::max();
        for (const std::int64_t value : kWideValues) {
            startWith(value, value, value);
            enterTopGame();
            for (const Display& shown : {Display{"top record", top().icreditxt.get()},
                                         Display{"top points", top().creditxt.get()},
                                         Display{"top coins", top().m_TextField.get()}}) {
                const TextInFrame text = measure(*h, *shown.field);
                EXPECT_EQ(text.outside, 0) << shown.name << " showing " << value;
                least = std::min(least, text.leastClearance);
            }
        }
        return least;
    }

    // The display's text drawn, all of it inside its frame's opening and at least `margin`
    // pixels clear of the frame; returns where it lies.
    TextInFrame expectInsideItsFrame(const Display& shown, int margin) {
        SCOPED_TRACE(std::string(shown.name) + " showing " + shown.field->text());
        const TextInFrame text = measure(*h, *shown.field);
        EXPECT_GT(text.pixels, 0) << "nothing drawn";
        EXPECT_EQ(text.outside, 0) << "pixels on the frame or beyond it";
        EXPECT_GE(text.leastClearance, margin) << "closer to the frame than the top game's";
        return text;
    }
};

TEST_F(CounterFrames, TheBaseGamesNumbersStayInsideTheirFramesWithTheTopGamesMargin) {
    const int margin = topGameMargin();
    ASSERT_GT(margin, 1) << "the top game's numbers touch their frames";
    std::vector<std::int64_t> values(std::begin(kWideValues), std::end(kWideValues));
    for (const std::int64_t value : kValues) {
        if (std::find(values.begin(), values.end(), value) == values.end()) {
            values.push_back(value);
        }
    }
    for (const std::int64_t value : values) {
        startWith(value, value, value);
        if (value == 999999999 || value == -123456789) {
            EXPECT_TRUE(h->savePng("counters_base_" + wholeText(value) + ".png"));
        }
        expectInsideItsFrame({"base record", s().wintxt.get()}, margin);
        expectInsideItsFrame({"base points", s().creditxt.get()}, margin);
        const TextInFrame coins =
            expectInsideItsFrame({"base coins", s().m_TextField.get()}, margin);
        EXPECT_EQ(coins.pastTheFrameRight, 0) << value << ": coins in the gap before the nudges";
    }
}

// The nudges left, shown as a run starts; a run never has fewer than none.
TEST_F(CounterDisplays, TheNudgesLeftShowOnOneLineInsideTheirBoxCentred) {
    for (const std::int64_t value : kValues) {
        if (value >= 0) {
            startNudgeRunWith(value);
            expectFitsItsBox({"base nudges", s().nudgetxt.get()}, value);
        }
    }
}

TEST_F(CounterFrames, TheNudgesLeftStayInsideTheirFrameWithTheTopGamesMargin) {
    const int margin = topGameMargin();
    for (const std::int64_t value : kWideValues) {
        if (value >= 0) {
            startNudgeRunWith(value);
            expectInsideItsFrame({"base nudges", s().nudgetxt.get()}, margin);
        }
    }
}

} // namespace
