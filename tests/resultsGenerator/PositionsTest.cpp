/*
 * Checks how the generator picks reel positions for a wanted outcome: forced wins, losses, near
 * misses and spins with held reels. Most tests force the draws, call one position method and then
 * evaluate the resulting window, so a position counts as right by what it shows. Logged bounds
 * also fix how many draws a method makes and in which order, which matters because a seed must
 * keep giving the same games. Several loss and near-miss tests run through whole ranges of starts,
 * since a loss has to hold from each of them.
 */
#include "resultsGenerator/EngineTestSupport.h"

#include "results/concrete/TopGameSpinResults.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace enginetest;

// The same number serves as the symbol on the strip and as the win type asked for, so these
// constants are used for both.
constexpr std::uint32_t QAL = 6;
constexpr std::uint32_t CHERRY = 1;

// Losses on all 27 lines (or on the middle line when allLines is false), without the trigger.
bool showsLoss(const Engine& engine, const Positions& positions, bool allLines) {
    TopGameSpinResults record;
    // The stake has no influence here, because isLoss looks for lines and a trigger and not for
    // amounts.
    engine.generator.findAllWinsForPositions(positions, Stake::STAKE_TOP_100, allLines, record);
    return isLoss(record);
}

bool windowShowsQal(const Engine& engine, std::uint32_t reel, std::uint32_t position) {
    for (std::uint32_t row = 0; row < 3; ++row) {
        // position + row may pass the end of the strip; the lookup wraps, so 23 + 2 reads place 1.
        if (engine.generator.getSymbolOnReelForPosition(reel, position + row) == QAL) {
            return true;
        }
    }
    return false;
}

TEST(ForcedWins, BaseTableModePutsTheSymbolOnEveryMiddleRow) {
    Engine engine;
    for (std::uint32_t w = 1; w <= 12; ++w) {
        Positions positions;
        // Values queued with force() are logged like other draws, and startLog() clears only the
        // log, so the queued 0 is still returned.
        engine.rng.force({0});
        engine.rng.startLog();
        engine.generator.generatePositionsWithWin(w, positions, false);
        // Parentheses build three copies of w, one for each reel, while the braces below build a
        // list with the single bound 12.
        EXPECT_EQ(engine.middleRow(positions), Positions(3, w)) << w;
        EXPECT_EQ(engine.rng.bounds(), (Positions{12})) << w;
    }
    Positions sevens;
    engine.rng.force({11});
    engine.generator.generatePositionsWithWin(12, sevens, false);
    EXPECT_EQ(sevens, (Positions{23, 23, 23}));
}

TEST(ForcedWins, TopGameRowOffsetsPlaceTheSymbolOnDrawnRows) {
    Engine engine;
    Positions positions;
    engine.rng.force({0, 1, 2});
    engine.rng.startLog();
    engine.generator.generatePositionsWithWin(12, positions, true);
    EXPECT_EQ(positions, (Positions{22, 23, 0})); // bottom, middle, top row: line 22
    EXPECT_EQ(engine.rng.bounds(), (Positions{3, 3, 3}));
    TopGameSpinResults record;
    engine.generator.findAllWinsForPositions(positions, Stake::STAKE_TOP_100, true, record);
    ASSERT_EQ(record.winlineWins().size(), 1u);
    EXPECT_EQ(record.winlineWins()[0]->winlineID(), 22u);
}

TEST(ForcedWins, OnlyDrawSevenSearchesFromDrawnStarts) {
    Engine engine;
    Positions positions;
    engine.rng.force({7, 0, 0, 0});
    engine.rng.startLog();
    engine.generator.generatePositionsWithWin(CHERRY, positions, false);
    // First cherry from strip position 0: reel 1 at 17, reels 2 and 3 at 2; each one place up.
    EXPECT_EQ(positions, (Positions{16, 1, 1}));
    EXPECT_EQ(engine.rng.bounds(), (Positions{12, 24, 24, 24}));
    // Both ends of the draw's range and both neighbours of 7 lead to the table positions, which
    // differ from the searched ones on reels 2 and 3.
    for (const std::uint32_t notSeven : {0u, 6u, 8u, 11u}) {
        engine.rng.force({notSeven});
        engine.generator.generatePositionsWithWin(CHERRY, positions, false);
        EXPECT_EQ(positions, (Positions{16, 12, 7})) << notSeven;
    }
}

TEST(ForcedWins, OutOfTableWinTypeGivesZerosWithoutDraws) {
    Engine engine;
    // The old fives show that the zeros are written by the call and were not simply left in place.
    Positions positions{5, 5, 5};
    engine.rng.startLog();
    engine.generator.generatePositionsWithWin(13, positions, true);
    EXPECT_EQ(positions, (Positions{0, 0, 0}));
    EXPECT_TRUE(engine.rng.bounds().empty());
}

TEST(LossSearch, NoWinTypeDrawsThreeStartsAndLoses) {
    Engine engine;
    for (const bool topGame : {true, false}) {
        Positions positions;
        engine.rng.startLog();
        engine.generator.generatePositionsWithWin(0, positions, topGame);
        EXPECT_EQ(engine.rng.bounds(), (Positions{24, 24, 24}));
        // Base mode is held to the stricter check over all 27 lines too, not just its own middle
        // line.
        EXPECT_TRUE(showsLoss(engine, positions, true));
    }
}

TEST(LossSearch, TopGameAcceptsApartStartsAsDrawn) {
    Engine engine;
    Positions positions;
    engine.rng.force({8, 0, 5}); // orange, orange, bell beside seven, lemon, cherry
    engine.generator.findLosingTopGamePositions(positions);
    // Reels 1 and 2 have no symbol in common, so no line can win whatever reel 3 shows. Reel 3
    // shares cherry with reel 2 here and the start is still accepted.
    EXPECT_EQ(positions, (Positions{8, 0, 5}));
}

TEST(LossSearch, TopGameCandidatesStepByGrowingAmounts) {
    Engine engine;
    Positions positions;
    // Reels 1 and 2 at 0 share seven and lemon; reel 3 tries 0, 1, 3, 6, 10, 15 (each sharing a
    // symbol with reel 2) and is accepted at 21: grape, bell, plum.
    engine.rng.force({0, 0, 0});
    engine.generator.findLosingTopGamePositions(positions);
    // Step k moves the candidate k places further: 1 + 2 + 3 + 4 + 5 + 6 = 21. Reels 1 and 2 stay
    // at their starts because changing reel 3 is enough to break each line.
    EXPECT_EQ(positions, (Positions{0, 0, 21}));
}

TEST(LossSearch, TopGameLosesFromEveryStart) {
    Engine engine;
    for (std::uint32_t a = 0; a < 24; ++a) {
        for (std::uint32_t b = 0; b < 24; ++b) {
            for (std::uint32_t c = 0; c < 24; ++c) {
                Positions positions;
                engine.rng.force({a, b, c});
                engine.generator.findLosingTopGamePositions(positions);
                // ASSERT leaves the test at the first failing start, which avoids up to 24 x 24 x
                // 24 = 13824 messages.
                ASSERT_TRUE(showsLoss(engine, positions, true)) << a << " " << b << " " << c;
            }
        }
    }
}

TEST(LossSearch, BaseGameLosesAndKeepsHeldReelsForEveryHoldAndStart) {
    Engine engine;
    // Mask 7 is left out because with all three reels held nothing can be changed, so a loss
    // cannot be promised. Bit k holds reel k: mask 5 holds the first and the third.
    for (std::uint32_t heldMask = 0; heldMask < 7; ++heldMask) {
        const Holds holds{(heldMask & 1) != 0, (heldMask & 2) != 0, (heldMask & 4) != 0};
        for (std::uint32_t p = 0; p < 24; ++p) {
            for (std::uint32_t q = 0; q < 24; ++q) {
                // Held reels sit at p (and q); free reels start their search at q (and p).
                const Positions spinPositions{p, holds[0] ? q : p, q};
                const auto spin1 = spin1Record(spinPositions, holds);
                for (std::uint32_t reel = 0; reel < 3; ++reel) {
                    if (!holds[reel]) {
                        // Only free reels get a queued start, as held ones make no draw. With p =
                        // 20, q = 10 and reel 1 the start is 31 % 24 = 7.
                        engine.rng.force({(p + q + reel) % 24});
                    }
                }
                Positions positions;
                engine.generator.findLosingBasePositions(positions, *spin1);
                // An empty queue shows that each free reel used its draw. A value left over would
                // shift the starts of the next round.
                ASSERT_EQ(engine.rng.forcedLeft(), 0u);
                ASSERT_TRUE(showsLoss(engine, positions, false))
                    << heldMask << " " << p << " " << q;
                for (std::uint32_t reel = 0; reel < 3; ++reel) {
                    if (holds[reel]) {
                        ASSERT_EQ(positions[reel], spinPositions[reel]);
                    }
                }
            }
        }
    }
}

TEST(LossSearch, BaseGameWithAHeldPairChangesTheFreeReel) {
    Engine engine;
    const auto spin1 = spin1Record({16, 12, 7}, {true, true, false}); // cherry on all three
    Positions positions;
    engine.rng.startLog();
    engine.generator.findLosingBasePositions(positions, *spin1);
    // The held reels already show cherry, so only the third can break the line, and it needs a
    // single start.
    EXPECT_EQ(engine.rng.bounds(), (Positions{24}));
    EXPECT_EQ(positions[0], 16u);
    EXPECT_EQ(positions[1], 12u);
    EXPECT_NE(engine.middleRow(positions)[2], CHERRY);
}

TEST(LossSearch, BaseGameWithEveryReelHeldKeepsThemWithoutDraws) {
    Engine engine;
    const auto spin1 = spin1Record({16, 12, 7}, {true, true, true});
    Positions positions;
    engine.rng.startLog();
    engine.generator.findLosingBasePositions(positions, *spin1);
    // Holds come before the wanted loss: the cherry line stays on show because no reel may move.
    EXPECT_EQ(positions, (Positions{16, 12, 7}));
    EXPECT_TRUE(engine.rng.bounds().empty());
}

TEST(NearMiss, MovesTheDrawnReelOffTheWinAndAwayFromTheBonus) {
    Engine engine;
    for (std::uint32_t w = 1; w <= 12; ++w) {
        for (std::uint32_t reel = 0; reel < 3; ++reel) {
            for (std::uint32_t start = 0; start < 24; ++start) {
                Positions shown;
                engine.rng.force({0});
                engine.generator.generatePositionsWithWin(w, shown, false);
                // The call changes positions in place, so the shown win is kept separately to tell
                // which reel moved.
                Positions positions = shown;
                engine.rng.force({reel, start});
                engine.rng.startLog();
                engine.generator.changeBasePositionsIntoLose(positions);
                ASSERT_EQ(engine.rng.bounds(), (Positions{3, 24}));
                for (std::uint32_t k = 0; k < 3; ++k) {
                    ASSERT_EQ(positions[k] != shown[k], k == reel)
                        << w << " " << reel << " " << start;
                }
                // A trigger needs the bonus symbol on all three reels, so keeping it out of the
                // moved reel's window rules the bonus out, even if the other two show it.
                ASSERT_FALSE(windowShowsQal(engine, reel, positions[reel]));
                ASSERT_TRUE(showsLoss(engine, positions, false));
            }
        }
    }
}

TEST(HeldWins, NoHoldsDrawEachReelOntoTheWin) {
    Engine engine;
    // The bonus symbol is not among these because it is placed by row offsets with bound 3, not by
    // strip starts with bound 24.
    for (std::uint32_t w : {1u, 7u, 12u}) {
        const auto spin1 = spin1Record({3, 3, 3});
        Positions positions;
        engine.rng.startLog();
        engine.generator.generateHeldPositionsWithWin(w, positions, *spin1);
        EXPECT_EQ(engine.rng.bounds(), (Positions{24, 24, 24}));
        EXPECT_EQ(engine.middleRow(positions), Positions(3, w));
    }
}

TEST(HeldWins, HeldReelsWithTheSymbolStayAndTheOthersJoinThem) {
    Engine engine;
    const auto spin1 = spin1Record({16, 12, 0}, {true, true, false}); // cherry, cherry, shamrock
    Positions positions;
    engine.rng.startLog();
    engine.generator.generateHeldPositionsWithWin(CHERRY, positions, *spin1);
    EXPECT_EQ(engine.rng.bounds(), (Positions{24}));
    EXPECT_EQ(positions[0], 16u);
    EXPECT_EQ(positions[1], 12u);
    EXPECT_EQ(engine.middleRow(positions), Positions(3, CHERRY));
}

TEST(HeldWins, AHeldReelWithoutTheSymbolTurnsTheWinIntoALoss) {
    Engine engine;
    const auto spin1 = spin1Record({16, 12, 0}, {false, false, true});
    Positions positions;
    engine.generator.generateHeldPositionsWithWin(CHERRY, positions, *spin1);
    // Reel 3 at 0 shows cherry only on its bottom row. Line wins in the base game need the middle
    // row, so the win is given up while the held reel stays.
    EXPECT_EQ(positions[2], 0u);
    EXPECT_TRUE(showsLoss(engine, positions, false));
}

TEST(HeldWins, BonusNeedsEveryHeldReelToShowTheBonusSymbol) {
    Engine engine;
    Positions positions;
    const auto blocked = spin1Record({3, 0, 0}, {true, false, false}); // reel 1: lemons only
    engine.generator.generateHeldPositionsWithWin(QAL, positions, *blocked);
    EXPECT_EQ(positions[0], 3u);
    EXPECT_TRUE(showsLoss(engine, positions, false));

    const auto open = spin1Record({4, 0, 0}, {true, false, false}); // reel 1: qal at the bottom
    // The held reel draws nothing, and the two free reels draw a row offset each. Their bonus
    // symbols are at strip places 20 and 11: offset 2 puts the first on the top row at 20, and
    // offset 0 puts the second on the bottom row at 11 - 2 = 9.
    engine.rng.force({2, 0});
    engine.rng.startLog();
    engine.generator.generateHeldPositionsWithWin(QAL, positions, *open);
    EXPECT_EQ(engine.rng.bounds(), (Positions{3, 3}));
    EXPECT_EQ(positions, (Positions{4, 20, 9}));
}

} // namespace
