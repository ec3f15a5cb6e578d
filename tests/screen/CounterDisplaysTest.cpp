// The number displays of both games and of the bonus screens: every value a counter can reach,
// up to nine digits and a minus sign, is shown on one line inside its box and centred, reached
// through the screens' own paths (the store's counters handed over at load, the switch to the
// top game, a collect, a 10,000 transfer, a bonus prize, a nudge run).
#include "InGameTestSupport.h"
#include "MainScreenFixture.h"

#include "platform/text/TextField.h"
#include "screenchange/NavigationEvent.h"

#include <filesystem>
#include <functional>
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

// The nudges left, shown as a run starts; a run never has fewer than none.
TEST_F(CounterDisplays, TheNudgesLeftShowOnOneLineInsideTheirBoxCentred) {
    const auto granted = [](IKelvoroResultsGenerator& engine) {
        const auto r = engine.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        return r->numNudges() > 0 && !r->hasWinlines() && !r->hasScatterWin();
    };
    for (const std::int64_t value : kValues) {
        if (value < 0) {
            continue;
        }
        startWith(1000, 10000, 10000);
        arrange(granted);
        tap(*s().spin_btn);
        untilStopped();
        advance(10);
        s().lol = double(value);
        tap(*s().spin_btn); // starts the run, showing the nudges left
        expectFitsItsBox({"base nudges", s().nudgetxt.get()}, value);
    }
}

} // namespace
