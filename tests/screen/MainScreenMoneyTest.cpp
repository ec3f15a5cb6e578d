// Money outside a spin: collect, and the counters' 32-bit bounds.
#include "MainScreenFixture.h"

#include <limits>

namespace {

using namespace basegame;

TEST_F(BaseGameTest, CollectMovesEveryPointIntoTheCoins) {
    struct Case {
        std::int32_t points;
        double coinsAfter;
    };
    // start gives each case a new game with 10000 coins, so 500 points end at 10500. With no
    // points, collect must still run and turn both buttons off.
    for (const auto& c : {Case{500, 10500}, Case{0, 10000}}) {
        start();
        s().credits = c.points;
        s().rnfi->setEnabled(true);
        s().line27->setEnabled(true);
        const double touch = now();
        tap(*s().rnfi);
        EXPECT_EQ(s().l, c.coinsAfter);
        EXPECT_EQ(s().credits, 0);
        EXPECT_EQ(s().m_TextField->text(), std::to_string(std::int64_t(c.coinsAfter)));
        EXPECT_EQ(s().creditxt->text(), "0");
        EXPECT_FALSE(s().rnfi->enabled());
        EXPECT_FALSE(s().line27->enabled());
        EXPECT_EQ(keysSince(touch), std::vector<std::string>{"Cashreg"});
        EXPECT_FALSE(h->top().visible()) << "the player stays in the base game";
    }
}

TEST_F(BaseGameTest, CountersBeyondThirtyTwoBitsAreHeldAtTheBound) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Above the 32-bit maximum of 2147483647, so the record taken from the coins has to be held at
    // that bound.
    s().l = 5e9;
    s().savehigh->setVisible(true);
    s().addChild(s().savehigh);
    tap(*s().savehigh);
    EXPECT_EQ(s().highs, kMax);
    EXPECT_EQ(s().wintxt->text(), std::to_string(kMax));

    arrange(play(Stake::STAKE_BASE_100, [](const auto& r) { return r.hasWinlines(); }));
    // The stake of 100 brings the points down to kMax - 150, so a win of 150 or more reaches the
    // bound, where a plain 32-bit sum could go past it.
    s().credits = kMax - 50;
    tap(*s().spin_btn);
    untilStopped();
    EXPECT_EQ(s().credits, kMax) << "a win does not wrap the points around";
}

} // namespace
