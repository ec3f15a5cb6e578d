/*
 * Decides spins and bonus prizes by walking shuffled cycles of outcomes. A cycle entry names a win
 * type or a prize index; for a spin, reel positions are built from it, and findAllWinsForPositions
 * then works out lines and amounts from those positions alone, so a record agrees with its reels.
 * Spin 2 reuses the cycle entry and game id of the latest spin 1, and a bonus takes the id of the
 * latest spin, so both must be requested before another game starts. Nudges draw nothing at
 * random: they move reels back in a new record and evaluate it again.
 */
#include "resultsGenerator/Kelvoro_ResultsGenerator.h"

#include "results/concrete/BaseGameBonusResults.h"
#include "results/concrete/BaseGameSpin1Results.h"
#include "results/concrete/BaseGameSpin2Results.h"
#include "results/concrete/TopGameBonusResults.h"
#include "results/concrete/TopGameSpinResults.h"
#include "results/concrete/WinlineWin.h"
#include "resultsGenerator/KelvoroTables.h"
#include "util/Shuffle.h"
#include "util/StringPad.h"

#include <limits>

using namespace kelvoro;

namespace {

constexpr u32 REEL_LENGTH = NUM_SYMBOLS_IN_REEL;

// A reel missing from the list counts as standing at 0, so short lists can be evaluated without a
// size check in the callers.
u32 positionOf(const Kelvoro_ResultsGenerator::Positions& positions, u32 reel) {
    return reel < positions.size() ? positions[reel] : 0;
}

// Strip positions wrap, so 24 reads entry 0 again; reel is not checked here and must be below 3.
u32 symbolAt(u32 reel, u32 stripPosition) {
    return REELBANDS[reel][stripPosition % REEL_LENGTH];
}

// A reel position names the strip entry on the top row, so the middle row is one further: reel 1
// at 23 shows entry 0, a seven, in the middle.
u32 middleSymbol(u32 reel, u32 position) {
    return symbolAt(reel, position + 1);
}

// The bonus symbol stands on one of the three rows of the reel at this position.
bool windowShowsBonus(u32 reel, u32 position) {
    return (WINDOW_PATTERNS[reel][position % REEL_LENGTH] & SYM_QAL_PATTERN) != 0;
}

bool isScatterPosition(u32 reel, u32 position) {
    return position < REEL_LENGTH && SCATTER_FLAGS[reel][position] != 0;
}

// The position after moving a reel back n steps (the top symbol comes to the middle row).
u32 movedBack(u32 position, u32 n) {
    // Adding the length before subtracting keeps the unsigned value from going below zero: from 2
    // back 5 is 2 + 24 - 5 = 21.
    return (position % REEL_LENGTH + REEL_LENGTH - n % REEL_LENGTH) % REEL_LENGTH;
}

// A missing flag counts as not held, so an empty hold list lets all three reels spin.
bool isHeld(const IBaseGameSpin1Results& spin1, u32 reel) {
    const std::vector<bool>& holds = spin1.holdsPattern();
    return reel < holds.size() && holds[reel];
}

bool allReelsHeld(const IBaseGameSpin1Results& spin1) {
    return isHeld(spin1, REEL_1) && isHeld(spin1, REEL_2) && isHeld(spin1, REEL_3);
}

// Writes exactly three entries, with 0 for missing ones. The two lists must be different objects,
// because the target is cleared before the source is read.
void copyPositions(const Kelvoro_ResultsGenerator::Positions& from,
                   Kelvoro_ResultsGenerator::Positions& to) {
    to.clear();
    for (u32 k = 0; k < TOTAL_REELS; ++k) {
        to.push_back(positionOf(from, k));
    }
}

void ensureThreeReels(Kelvoro_ResultsGenerator::Positions& positions) {
    if (positions.size() < TOTAL_REELS) {
        positions.resize(TOTAL_REELS, 0);
    }
}

// Puts counts[value] copies of each value into the cycle and then shuffles them. The counts 96,
// 10, 5, 3, 3, 2, 1 give 120 entries, 96 of them 0, so one full turn deals each value exactly as
// often as its count says.
void fillCycle(std::vector<u32>& cycle, const u32* counts, std::size_t numValues, IRng& rng) {
    cycle.clear();
    for (u32 value = 0; value < numValues; ++value) {
        cycle.insert(cycle.end(), counts[value], value);
    }
    Shuffle::sattoloShuffle(cycle, rng);
}

// The first position from start on, stepping one place at a time for at most one turn, whose
// given row (0 top, 1 middle) shows the symbol; start itself when none does.
u32 firstPositionShowing(u32 reel, u32 start, u32 symbol, u32 row) {
    u32 s = start;
    for (u32 step = 0; step < REEL_LENGTH; ++step) {
        if (symbolAt(reel, s + row) == symbol) {
            break;
        }
        s = (s + 1) % REEL_LENGTH;
    }
    return s;
}

// A record without nudges left (or none at all) comes back itself; otherwise a new record of the
// same form is made and filled.
template <class Record, class Input, class Fill>
std::shared_ptr<Input> recordAfterNudges(const std::shared_ptr<Input>& input, Fill fill) {
    // The null test has to come first, as hasNudges is called on the record.
    if (!input || !input->hasNudges()) {
        return input;
    }
    auto record = std::make_shared<Record>();
    fill(*record);
    return record;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle and cycles

Kelvoro_ResultsGenerator::Kelvoro_ResultsGenerator(std::uint32_t seed, IRng& rng) : _rng(&rng) {
    // Seeding must precede the shuffles and the start positions, since both draw from this source,
    // and the order of the draws decides what a fixed seed yields. Only a pointer to rng is kept,
    // so rng must outlive the generator.
    _rng->init(seed);
    populateWinTables();
    randomizeCycleSeeds();
}

void Kelvoro_ResultsGenerator::populateWinTables() {
    fillCycle(_topGameWinTable, TOP_GAME_CONTROL_TABLE.data(), TOP_GAME_CONTROL_TABLE.size(),
              *_rng);
    fillCycle(_topGameBonusWinTable, TOP_GAME_BONUS_CONTROL_TABLE.data(),
              TOP_GAME_BONUS_CONTROL_TABLE.size(), *_rng);
    fillCycle(_baseGameWinTable, BASE_GAME_CONTROL_TABLE.data(), BASE_GAME_CONTROL_TABLE.size(),
              *_rng);
    // The low and the high table both add up to 75 entries, which lets the two cycles share one
    // position that is advanced by the size of the low one.
    fillCycle(_baseGameBonusWinLowTable, BASE_GAME_BONUS_CONTROL_LOW_TABLE.data(),
              BASE_GAME_BONUS_CONTROL_LOW_TABLE.size(), *_rng);
    fillCycle(_baseGameBonusWinHighTable, BASE_GAME_BONUS_CONTROL_HIGH_TABLE.data(),
              BASE_GAME_BONUS_CONTROL_HIGH_TABLE.size(), *_rng);
}

// Starts the cycles at drawn places. The tables must be filled first, because their sizes bound
// the draws, and getRandom(n) has to return a value below n for the positions to be valid indexes.
void Kelvoro_ResultsGenerator::randomizeCycleSeeds() {
    _baseGameCyclePosition = _rng->getRandom(static_cast<u32>(_baseGameWinTable.size()));
    _baseGameBonusCyclePosition =
        _rng->getRandom(static_cast<u32>(_baseGameBonusWinLowTable.size()));
    _topGameCyclePosition = _rng->getRandom(static_cast<u32>(_topGameWinTable.size()));
    _topGameBonusCyclePosition = _rng->getRandom(static_cast<u32>(_topGameBonusWinTable.size()));
}

void Kelvoro_ResultsGenerator::advanceBaseGameCyclePosition() {
    _baseGameCyclePosition = (_baseGameCyclePosition + 1) % _baseGameWinTable.size();
}

void Kelvoro_ResultsGenerator::advanceBaseGameBonusCyclePosition() {
    _baseGameBonusCyclePosition =
        (_baseGameBonusCyclePosition + 1) % _baseGameBonusWinLowTable.size();
}

void Kelvoro_ResultsGenerator::advanceTopGameCyclePosition() {
    _topGameCyclePosition = (_topGameCyclePosition + 1) % _topGameWinTable.size();
}

void Kelvoro_ResultsGenerator::advanceTopGameBonusCyclePosition() {
    _topGameBonusCyclePosition = (_topGameBonusCyclePosition + 1) % _topGameBonusWinTable.size();
}

// Skips 0 when the counter runs out: 4294967295 is followed by 1.
std::uint32_t Kelvoro_ResultsGenerator::gameIdAfter(std::uint32_t id) {
    if (id == std::numeric_limits<u32>::max()) {
        id = 0;
    }
    return id + 1;
}

std::uint32_t Kelvoro_ResultsGenerator::getNextGameId() {
    _newGameId = gameIdAfter(_newGameId);
    return _newGameId;
}

// winCycle passes on a reference taken from this temporary view, so entries has to refer to the
// member vector and not hold a copy.
Kelvoro_ResultsGenerator::CycleView Kelvoro_ResultsGenerator::cycleView(WinCycle cycle) const {
    switch (cycle) {
    case WinCycle::TOP_GAME:
        return {_topGameWinTable, _topGameCyclePosition};
    case WinCycle::TOP_GAME_BONUS:
        return {_topGameBonusWinTable, _topGameBonusCyclePosition};
    case WinCycle::BASE_GAME:
        return {_baseGameWinTable, _baseGameCyclePosition};
    case WinCycle::BASE_GAME_BONUS_LOW:
        return {_baseGameBonusWinLowTable, _baseGameBonusCyclePosition};
    case WinCycle::BASE_GAME_BONUS_HIGH:
        break;
    }
    return {_baseGameBonusWinHighTable, _baseGameBonusCyclePosition};
}

const std::vector<std::uint32_t>& Kelvoro_ResultsGenerator::winCycle(WinCycle cycle) const {
    return cycleView(cycle).entries;
}

std::uint32_t Kelvoro_ResultsGenerator::cyclePosition(WinCycle cycle) const {
    return cycleView(cycle).position;
}

// ---------------------------------------------------------------------------------------------
// Reel window evaluation

std::uint32_t Kelvoro_ResultsGenerator::getSymbolOnReelForPosition(std::uint32_t reel,
                                                                   std::uint32_t position) const {
    return reel < TOTAL_REELS ? symbolAt(reel, position) : 0;
}

Kelvoro_ResultsGenerator::Window
Kelvoro_ResultsGenerator::extractReelSymbolsWindow(const Positions& positions) const {
    Window window{};
    for (u32 row = 0; row < 3; ++row) {
        for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
            // Reducing the position before adding the row keeps a very large position from
            // overflowing. Reel 1 at 23 fills its column with entries 23, 0 and 1: strawberry,
            // seven, lemon.
            window[row][reel] = symbolAt(reel, positionOf(positions, reel) % REEL_LENGTH + row);
        }
    }
    return window;
}

// Writes the win type of each line into its own slot; slot 0 belongs to no line and stays
// WIN_NONE. The row of reel 3 changes fastest, so line = 1 + 9 * r1 + 3 * r2 + r3, and the middle
// row on all reels is 1 + 9 + 3 + 1 = 14.
void Kelvoro_ResultsGenerator::evaluatePositionsForWins(const Positions& positions,
                                                        WinTypesByLine& winTypes,
                                                        bool allLines) const {
    winTypes.fill(WIN_NONE);
    // Off the middle line the base game counts only three bonus symbols, which need the bonus
    // symbol in every window; without that, line 14 is all there is to look at.
    bool bonusInEveryWindow = true;
    for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
        bonusInEveryWindow =
            bonusInEveryWindow && windowShowsBonus(reel, positionOf(positions, reel));
    }
    const Window window = extractReelSymbolsWindow(positions);
    if (!allLines && !bonusInEveryWindow) {
        winTypes[BASE_GAME_WIN_LINE] =
            getWinTypeForSymbols(window[1][REEL_1], window[1][REEL_2], window[1][REEL_3]);
        return;
    }
    u32 line = 1;
    for (u32 r1 = 0; r1 < 3; ++r1) {
        for (u32 r2 = 0; r2 < 3; ++r2) {
            for (u32 r3 = 0; r3 < 3; ++r3) {
                const u32 winType = getWinTypeForSymbols(window[r1][REEL_1], window[r2][REEL_2],
                                                         window[r3][REEL_3]);
                // An ordinary match off the middle line is dropped in the base game, yet the line
                // number below still has to advance to keep the ids in step.
                if (allLines || line == BASE_GAME_WIN_LINE || winType == WIN_QAL_X3) {
                    winTypes[line] = winType;
                }
                ++line;
            }
        }
    }
}

std::uint32_t Kelvoro_ResultsGenerator::getWinTypeForSymbols(std::uint32_t s1, std::uint32_t s2,
                                                             std::uint32_t s3) const {
    // Ids outside 1 to 12 have no pattern, so they match no entry, like id 0.
    const auto inRange = [](u32 s) { return s <= TOTAL_NUM_SYM ? s : 0; };
    return WIN_TYPE_OF_SYMBOLS[inRange(s1)][inRange(s2)][inRange(s3)];
}

// Row by stake index, column by win type: index 1 with win type 9 pays 4000. Anything outside the
// table pays 0.
std::uint32_t Kelvoro_ResultsGenerator::getPrizeForWinType(std::uint32_t winType,
                                                           std::uint32_t stakeIndex) const {
    if (winType > TOTAL_WIN_TYPES || stakeIndex >= REELS_PRIZE_TABLE.size()) {
        return 0;
    }
    return REELS_PRIZE_TABLE[stakeIndex][winType];
}

std::uint32_t Kelvoro_ResultsGenerator::getSymbolForWinType(std::uint32_t winType) const {
    return winType <= TOTAL_WIN_TYPES ? WINTYPE_TO_SYMBOL_TABLE[winType] : 0;
}

std::string_view Kelvoro_ResultsGenerator::getNameForWinType(std::uint32_t winType) const {
    return winType <= TOTAL_WIN_TYPES ? WINTYPE_TO_NAME_TABLE[winType] : "invalid";
}

std::uint32_t Kelvoro_ResultsGenerator::getPatternForSymbol(std::uint32_t symbol) const {
    return patternOfSymbol(symbol);
}

std::string_view Kelvoro_ResultsGenerator::getNameForSymbol(std::uint32_t symbol) const {
    return (symbol >= 1 && symbol <= TOTAL_NUM_SYM) ? SYMBOL_TO_NAME_TABLE[symbol - 1] : "invalid";
}

void Kelvoro_ResultsGenerator::getSymbolsForWinline1(const Positions& positions,
                                                     std::vector<std::uint32_t>& middle) const {
    middle.clear();
    for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
        middle.push_back(middleSymbol(reel, positionOf(positions, reel)));
    }
}

std::vector<std::uint32_t>&
Kelvoro_ResultsGenerator::getWinlineOffsetsFromId(std::uint32_t id,
                                                  std::vector<std::uint32_t>& rows) {
    rows.clear();
    if (id >= 1 && id <= TOTAL_WIN_LINES) {
        // Undoes the line numbering of evaluatePositionsForWins by reading id - 1 as three base-3
        // digits: 6 becomes 5, which is 0, 1, 2, so top, middle, bottom.
        const u32 offset = id - 1;
        rows.push_back(offset / 9);
        rows.push_back(offset / 3 % 3);
        rows.push_back(offset % 3);
    }
    return rows;
}

std::string Kelvoro_ResultsGenerator::getSymbolsOnReelsAsString(const Positions& positions) const {
    const Window window = extractReelSymbolsWindow(positions);
    std::string text;
    for (const auto& row : window) {
        text += "[";
        for (const u32 symbol : row) {
            std::string cell(getNameForSymbol(symbol));
            cell += "(";
            cell += std::to_string(symbol);
            cell += ")";
            text += StringPad::padWhiteCenter(cell, 20);
        }
        text += "]\n";
    }
    return text;
}

// Turns positions into wins on the record. It appends to winlineWins and can only switch the
// scatter flag on, so the record must come in fresh.
void Kelvoro_ResultsGenerator::findAllWinsForPositions(const Positions& positions,
                                                       const Stake& stake, bool allLines,
                                                       SpinResults& record) const {
    WinTypesByLine winTypes;
    evaluatePositionsForWins(positions, winTypes, allLines);
    u32 total = 0;
    for (u32 line = 0; line < winTypes.size(); ++line) {
        const u32 winType = winTypes[line];
        // Three bonus symbols only set the flag: they add no line record and nothing to the total,
        // even though the prize table has a column for them.
        if (winType == WIN_QAL_X3) {
            record.setHasScatterWin(true);
        } else if (winType > WIN_NONE) {
            auto win = std::make_shared<WinlineWin>();
            win->setWinlineID(line).setAmountWon(getPrizeForWinType(winType, stake.index()));
            win->setWintype(winType);
            win->setSymbol(getSymbolForWinType(winType));
            win->setSymbolName(getNameForSymbol(win->symbol()));
            // The amount must be read before the next statement moves win into the list and leaves
            // it null.
            total += win->amountWon();
            record.winlineWins().push_back(std::move(win));
        }
    }
    record.setTotalWinnings(total);
}

// ---------------------------------------------------------------------------------------------
// Reel position generation

void Kelvoro_ResultsGenerator::generatePositionsWithWin(std::uint32_t winType, Positions& positions,
                                                        bool topGame) {
    positions.clear();
    if (winType > TOTAL_WIN_TYPES) {
        positions.assign(TOTAL_REELS, 0);
        return;
    }
    if (winType == WIN_NONE) {
        findLosingTopGamePositions(positions);
        return;
    }
    // The base game now and then searches the strips instead of using the fixed table, so one win
    // type can turn up at varied stops. For the top game the test ends at topGame and no number is
    // drawn.
    const bool searchMode = !topGame && _rng->getRandom(SEARCH_MODE_CHANCE) == LUCKY_DRAW;
    for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
        // The table stop lies two before the symbol, so offset 0 shows it on the bottom row, 1 in
        // the middle and 2 on top. The top game draws a row for each reel, since all its lines
        // count; the base game needs the middle.
        const u32 rowOffset = topGame ? _rng->getRandom(3) : 1;
        if (searchMode) {
            // The symbol found on the top row comes to the middle row one position earlier.
            const u32 s = firstPositionShowing(reel, _rng->getRandom(REEL_LENGTH), winType, 0);
            positions.push_back((s + REEL_LENGTH - rowOffset) % REEL_LENGTH);
        } else {
            // Cherry on reel 1 in the base game: 15 + 1 = 16, whose middle row is strip entry 17,
            // a cherry.
            positions.push_back((FORCED_WIN_TABLE[winType][reel] + rowOffset) % REEL_LENGTH);
        }
    }
}

// Looks for three stops at which no line can win. One pair of neighbouring reels without a common
// symbol is enough, so once reels 1 and 2 are apart, reel 3 keeps whatever stop it has.
void Kelvoro_ResultsGenerator::findLosingTopGamePositions(Positions& positions) {
    positions.clear();
    u32 a = _rng->getRandom(REEL_LENGTH);
    u32 b = _rng->getRandom(REEL_LENGTH);
    u32 c = _rng->getRandom(REEL_LENGTH);
    // Reels whose windows share no symbol can form no line and no bonus trigger together.
    const auto apart = [](u32 reel, u32 p, u32 q) {
        return (WINDOW_PATTERNS[reel][p] & WINDOW_PATTERNS[reel + 1][q]) == 0;
    };
    const auto search = [&] {
        for (u32 i = 0; i < REEL_LENGTH; ++i) {
            // The counter itself is the step, so i = 0 tests the drawn stop first and the moves
            // then grow: from 5 the reel goes to 6, 8 and 11. The inner reels carry on from where
            // they were.
            a = (a + i) % REEL_LENGTH;
            for (u32 j = 0; j < REEL_LENGTH; ++j) {
                b = (b + j) % REEL_LENGTH;
                if (apart(REEL_1, a, b)) {
                    return;
                }
                for (u32 k = 0; k < REEL_LENGTH; ++k) {
                    c = (c + k) % REEL_LENGTH;
                    if (apart(REEL_2, b, c)) {
                        return;
                    }
                }
            }
        }
    };
    search();
    positions.push_back(a);
    positions.push_back(b);
    positions.push_back(c);
}

// Finds stops for spin 2 that lose while the held reels stay put. With all three held nothing can
// be moved, so the spin-1 stops are copied as they are.
void Kelvoro_ResultsGenerator::findLosingBasePositions(Positions& positions,
                                                       const IBaseGameSpin1Results& spin1) {
    positions.clear();
    const Positions& spin1Positions = spin1.reelPositions();
    if (allReelsHeld(spin1)) {
        copyPositions(spin1Positions, positions);
        return;
    }
    std::array<u32, TOTAL_REELS> candidate{};
    std::array<u32, TOTAL_REELS> bound{};
    std::array<bool, TOTAL_REELS> held{};
    for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
        held[reel] = isHeld(spin1, reel);
        // A held reel gets a single pass of its loop, a free one up to 24.
        bound[reel] = held[reel] ? 1 : REEL_LENGTH;
        candidate[reel] =
            held[reel] ? positionOf(spin1Positions, reel) : _rng->getRandom(REEL_LENGTH);
    }
    const auto step = [&](u32 reel, u32 counter) {
        if (!held[reel]) {
            candidate[reel] = (candidate[reel] + counter) % REEL_LENGTH;
        }
        return windowShowsBonus(reel, candidate[reel]);
    };
    const auto search = [&] {
        for (u32 i = 0; i < bound[REEL_1]; ++i) {
            const bool bonus1 = step(REEL_1, i);
            for (u32 j = 0; j < bound[REEL_2]; ++j) {
                const bool bonus2 = step(REEL_2, j);
                for (u32 k = 0; k < bound[REEL_3]; ++k) {
                    const bool bonus3 = step(REEL_3, k);
                    const u32 m1 = middleSymbol(REEL_1, candidate[REEL_1]);
                    const u32 m2 = middleSymbol(REEL_2, candidate[REEL_2]);
                    const u32 m3 = middleSymbol(REEL_3, candidate[REEL_3]);
                    // Both ways of winning must fail: the middle symbols may not be all equal, and
                    // the bonus symbol may not be in all three windows, since it counts on any
                    // row.
                    if (!(m1 == m2 && m2 == m3) && !(bonus1 && bonus2 && bonus3)) {
                        return;
                    }
                }
            }
        }
    };
    search();
    positions.assign(candidate.begin(), candidate.end());
}

void Kelvoro_ResultsGenerator::changeBasePositionsIntoLose(Positions& positions) {
    ensureThreeReels(positions);
    const u32 reel = _rng->getRandom(TOTAL_REELS);
    const u32 nextReel = (reel + 1) % TOTAL_REELS;
    const u32 reference = middleSymbol(nextReel, positions[nextReel]);
    u32 s = _rng->getRandom(REEL_LENGTH);
    for (u32 step = 0; step < REEL_LENGTH; ++step) {
        if (middleSymbol(reel, s) != reference && !windowShowsBonus(reel, s)) {
            break;
        }
        s = (s + 1) % REEL_LENGTH;
    }
    positions[reel] = s;
}

// Builds the spin-2 stops for the cycle entry around the held reels. If a held reel cannot take
// part in that win, the entry is played as a loss instead.
void Kelvoro_ResultsGenerator::generateHeldPositionsWithWin(std::uint32_t winType,
                                                            Positions& positions,
                                                            const IBaseGameSpin1Results& spin1) {
    positions.clear();
    const Positions& spin1Positions = spin1.reelPositions();
    const bool bonus = winType == WIN_QAL_X3;
    // A held reel keeps the outcome only when it already shows its part: the symbol on the
    // middle row, or for the bonus trigger the bonus symbol anywhere in its window.
    const auto heldReelFails = [&] {
        for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
            const u32 p = positionOf(spin1Positions, reel);
            // Win types carry the number of their symbol, so the middle symbol can be compared
            // with winType directly.
            const bool shows =
                bonus ? isScatterPosition(reel, p) : middleSymbol(reel, p) == winType;
            if (isHeld(spin1, reel) && !shows) {
                return true;
            }
        }
        return false;
    };
    if (winType == WIN_NONE || heldReelFails()) {
        findLosingBasePositions(positions, spin1);
        return;
    }
    for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
        if (isHeld(spin1, reel)) {
            positions.push_back(positionOf(spin1Positions, reel));
        } else if (bonus) {
            const ScatterPositions& scatter = SCATTER_POSITIONS[reel];
            // Drawing below count keeps out the zeros that pad the shorter position lists.
            positions.push_back(scatter.positions[_rng->getRandom(scatter.count)]);
        } else {
            const u32 start = _rng->getRandom(REEL_LENGTH);
            // Row 1 asks for the middle row: cherry on reel 1 searched from 10 stops at 16, where
            // entry 17 is the cherry.
            positions.push_back(firstPositionShowing(reel, start, winType, 1));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Spin 1, holds and nudge grants

std::shared_ptr<IBaseGameSpin1Results>
Kelvoro_ResultsGenerator::getBaseGameSpin1Results(const Stake& stake) {
    auto record = std::make_shared<BaseGameSpin1Results>();
    // Advancing before the read leaves the position on this spin's entry, which
    // getBaseGameSpin2Results reads again without advancing.
    advanceBaseGameCyclePosition();
    const u32 winType = _baseGameWinTable[_baseGameCyclePosition];
    Positions& positions = record->reelPositions();
    generatePositionsWithWin(winType, positions, false);
    if (winType > WIN_NONE) {
        // Of the 15 values, 7 hides the win behind nudges, 0 to 6 turn it into a loss, and 8 to 14
        // leave it in view. A win hidden here is still the entry that spin 2 plays for.
        const u32 howShown = _rng->getRandom(NUDGES_CHANCE_SPIN_1);
        if (howShown == LUCKY_DRAW) {
            record->setNumNudges(changeBasePositionsForNudge(winType, positions));
        } else if (howShown < LUCKY_DRAW) {
            changeBasePositionsIntoLose(positions);
        }
    }
    // Evaluation has to wait until the stops are final, as both calls above may move a reel.
    findAllWinsForPositions(positions, stake, false, *record);
    record->setGameId(getNextGameId());
    record->setStake(stake);
    if (!record->hasWinlines() && !record->hasScatterWin() && record->numNudges() == 0) {
        record->setNumNudges(getNumNudgesSpin1());
    }
    // Nudges and holds exclude each other: while nudges remain all three flags are false, and
    // otherwise selectHolds decides, after a win too.
    if (record->numNudges() == 0) {
        selectHolds(positions, record->holdsPattern(), stake.index());
    } else {
        record->holdsPattern().assign(TOTAL_REELS, false);
    }
    return record;
}

// Hides a win by moving one reel 5 to 12 places forward and returns that distance, which is
// exactly how many nudges back restore it. Cherry stops reel 1 at 16; 5 forward is 21 with a plum
// in the middle, so 5 nudges are granted. If neither of the two reels tried allows it, nothing
// moves and 0 is returned.
std::uint32_t Kelvoro_ResultsGenerator::changeBasePositionsForNudge(std::uint32_t winType,
                                                                    Positions& positions) {
    ensureThreeReels(positions);
    const u32 firstReel = _rng->getRandom(TOTAL_REELS);
    for (u32 attempt = 0; attempt < 2; ++attempt) {
        const u32 reel = (firstReel + attempt) % TOTAL_REELS;
        std::array<bool, TOTAL_REELS> showsBonus{};
        // Rebuilt for each attempt, because the first one overwrote the flag of its reel while
        // testing candidates.
        for (u32 k = 0; k < TOTAL_REELS; ++k) {
            showsBonus[k] = windowShowsBonus(k, positions[k]);
        }
        for (u32 n = MIN_NUM_NUDGES; n <= MAX_NUM_NUDGES; ++n) {
            const u32 candidate = (positions[reel] + n) % REEL_LENGTH;
            showsBonus[reel] = windowShowsBonus(reel, candidate);
            const bool trigger = showsBonus[REEL_1] && showsBonus[REEL_2] && showsBonus[REEL_3];
            if (middleSymbol(reel, candidate) != winType && !trigger) {
                positions[reel] = candidate;
                return n;
            }
        }
    }
    return 0;
}

// Grants nudges on one of 15 values: 5 plus 0 to 3, so 5 to 8.
std::uint32_t Kelvoro_ResultsGenerator::getNumNudgesSpin1() {
    if (_rng->getRandom(NUDGES_CHANCE_SPIN_1) != LUCKY_DRAW) {
        return 0;
    }
    return MIN_NUM_NUDGES + _rng->getRandom(MAX_EXTRA_NUDGES);
}

// The same grant of 5 to 8 nudges, but on one of 25 values.
std::uint32_t Kelvoro_ResultsGenerator::getNumNudgesSpin2() {
    if (_rng->getRandom(NUDGES_CHANCE_SPIN_2) != LUCKY_DRAW) {
        return 0;
    }
    return MIN_NUM_NUDGES + _rng->getRandom(MAX_EXTRA_NUDGES);
}

// Suggests the hold that could complete the best prize. At stake index 0 with stops 12, 18, 9,
// reels 1 and 2 show shamrock in the middle, worth 1000, and reels 2 and 3 show the bonus symbol,
// ranked at 400, so reels 1 and 2 are held.
void Kelvoro_ResultsGenerator::selectHolds(const Positions& positions, std::vector<bool>& holds,
                                           std::uint32_t stakeIndex) const {
    std::array<u32, TOTAL_REELS> middle{};
    std::array<bool, TOTAL_REELS> showsBonus{};
    for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
        const u32 p = positionOf(positions, reel);
        middle[reel] = middleSymbol(reel, p);
        showsBonus[reel] = windowShowsBonus(reel, p);
    }
    // A held pair counts for a symbol when both reels show it on the middle row; for the bonus
    // symbol, when both show it anywhere in their windows. The third reel is free to complete it.
    const auto pairShows = [&](u32 combination, u32 symbol) {
        for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
            const bool held = HOLD_COMBINATIONS[combination][reel] == HOLDS_ON;
            if (held && !(symbol == SYM_QAL ? showsBonus[reel] : middle[reel] == symbol)) {
                return false;
            }
        }
        return true;
    };
    int chosen = -1;
    u32 bestPrize = 0;
    // Highest symbol first and pairs in table order, so a tie keeps the earlier choice.
    for (u32 symbol = TOTAL_NUM_SYM; symbol >= 1; --symbol) {
        for (u32 combination = 0; combination < NUM_PAIR_COMBINATIONS; ++combination) {
            if (pairShows(combination, symbol)) {
                // The bonus symbol is ranked by its table prize too. A stake index outside the
                // table gives 0, so no pair is chosen and the single holds below are tried.
                const u32 prize = getPrizeForWinType(symbol, stakeIndex);
                if (prize > bestPrize) {
                    bestPrize = prize;
                    chosen = static_cast<int>(combination);
                }
            }
        }
    }
    // Failing a pair, hold the first reel with the bonus symbol on its middle row, else the
    // first that shows it on another row.
    for (const bool anywhere : {false, true}) {
        for (u32 combination = NUM_PAIR_COMBINATIONS;
             chosen < 0 && combination < MAX_NUM_COMBINATION; ++combination) {
            const u32 reel = combination - NUM_PAIR_COMBINATIONS;
            if (anywhere ? showsBonus[reel] : middle[reel] == SYM_QAL) {
                chosen = static_cast<int>(combination);
            }
        }
    }
    holds.clear();
    for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
        // The test for a choice must come first, as -1 is no index; without a choice all three
        // flags are false.
        holds.push_back(chosen >= 0 && HOLD_COMBINATIONS[chosen][reel] == HOLDS_ON);
    }
}

// ---------------------------------------------------------------------------------------------
// Spin 2 and nudges

std::shared_ptr<IBaseGameSpin2Results>
Kelvoro_ResultsGenerator::getBaseGameSpin2Results(const IBaseGameSpin1Results& spin1) {
    auto record = std::make_shared<BaseGameSpin2Results>();
    Positions& positions = record->reelPositions();
    if (allReelsHeld(spin1)) {
        copyPositions(spin1.reelPositions(), positions);
    } else {
        const u32 winType = _baseGameWinTable[_baseGameCyclePosition];
        generateHeldPositionsWithWin(winType, positions, spin1);
    }
    // No new id is drawn: spin 2 belongs to the game that spin 1 opened.
    record->setGameId(_newGameId);
    record->setStake(spin1.stake());
    findAllWinsForPositions(positions, spin1.stake(), false, *record);
    if (!record->hasWinlines() && !record->hasScatterWin()) {
        record->setNumNudges(getNumNudgesSpin2());
    }
    return record;
}

void Kelvoro_ResultsGenerator::getBaseGameSpinNudgedResults(const IBaseGameSpinResults& input,
                                                            std::uint32_t reel,
                                                            BaseGameSpinResults& record) const {
    // The screens name reel 3 by 3; 2 and anything larger wrap onto reels 2, 3, 1, ...
    const u32 movedReel = reel <= REEL_2 ? reel : (reel - 1) % TOTAL_REELS;
    Positions& positions = record.reelPositions();
    copyPositions(input.reelPositions(), positions);
    positions[movedReel] = movedBack(positions[movedReel], 1);
    record.setGameId(input.gameId());
    record.setStake(input.stake());
    record.setState(BaseGameSpinResults::STATE_NUDGED);
    findAllWinsForPositions(positions, input.stake(), false, record);
    // A line win ends the nudging; otherwise one nudge is used up. At least one must be left on
    // entry, or the unsigned subtraction would wrap; recordAfterNudges sees to that.
    record.setNumNudges(record.hasWinlines() ? 0 : input.numNudges() - 1);
}

void Kelvoro_ResultsGenerator::getBaseGameSpinAutonudgedResults(const IBaseGameSpinResults& input,
                                                                BaseGameSpinResults& record) const {
    const NudgeCounts counts = selectAutoNudges(input.reelPositions(), input.numNudges());
    Positions& positions = record.reelPositions();
    copyPositions(input.reelPositions(), positions);
    for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
        positions[reel] = movedBack(positions[reel], counts[reel]);
    }
    record.setGameId(input.gameId());
    record.setStake(input.stake());
    record.setState(BaseGameSpinResults::STATE_AUTONUDGED);
    findAllWinsForPositions(positions, input.stake(), false, record);
    // Autonudging uses up the whole budget, even when fewer steps were taken.
    record.setNumNudges(0);
}

// Only the spin-1 methods use this, as holds matter for the spin that follows. It suggests holds
// once the nudges are gone without a win and clears the flags in all other cases.
void Kelvoro_ResultsGenerator::setHoldsAfterNudge(BaseGameSpinResults& record) const {
    if (!record.hasScatterWin() && !record.hasWinlines() && record.numNudges() == 0) {
        selectHolds(record.reelPositions(), record.holdsPattern(), record.stake().index());
    } else {
        record.holdsPattern().assign(TOTAL_REELS, false);
    }
}

std::shared_ptr<IBaseGameSpin1Results> Kelvoro_ResultsGenerator::getBaseGameSpin1NudgedResults(
    const std::shared_ptr<IBaseGameSpin1Results>& spin1, std::uint32_t reel) {
    return recordAfterNudges<BaseGameSpin1Results>(spin1, [&](BaseGameSpin1Results& record) {
        getBaseGameSpinNudgedResults(*spin1, reel, record);
        setHoldsAfterNudge(record);
    });
}

std::shared_ptr<IBaseGameSpin2Results> Kelvoro_ResultsGenerator::getBaseGameSpin2NudgedResults(
    const std::shared_ptr<IBaseGameSpin2Results>& spin2, std::uint32_t reel) {
    return recordAfterNudges<BaseGameSpin2Results>(spin2, [&](BaseGameSpin2Results& record) {
        getBaseGameSpinNudgedResults(*spin2, reel, record);
    });
}

std::shared_ptr<IBaseGameSpin1Results> Kelvoro_ResultsGenerator::getBaseGameSpin1AutonudgedResults(
    const std::shared_ptr<IBaseGameSpin1Results>& spin1) {
    return recordAfterNudges<BaseGameSpin1Results>(spin1, [&](BaseGameSpin1Results& record) {
        getBaseGameSpinAutonudgedResults(*spin1, record);
        setHoldsAfterNudge(record);
    });
}

std::shared_ptr<IBaseGameSpin2Results> Kelvoro_ResultsGenerator::getBaseGameSpin2AutonudgedResults(
    const std::shared_ptr<IBaseGameSpin2Results>& spin2) {
    return recordAfterNudges<BaseGameSpin2Results>(spin2, [&](BaseGameSpin2Results& record) {
        getBaseGameSpinAutonudgedResults(*spin2, record);
    });
}

// Chooses how far each reel moves back within the budget. Two equal middle symbols ask for the
// third: with stops 21, 12, 7 reels 2 and 3 show cherry, and reel 1 reaches its cherry at 16 after
// 5 steps, giving 5, 0, 0. With a budget of 4 all counts stay 0.
Kelvoro_ResultsGenerator::NudgeCounts
Kelvoro_ResultsGenerator::selectAutoNudges(const Positions& positions, std::uint32_t budget) const {
    const u32 m1 = middleSymbol(REEL_1, positionOf(positions, REEL_1));
    const u32 m2 = middleSymbol(REEL_2, positionOf(positions, REEL_2));
    const u32 m3 = middleSymbol(REEL_3, positionOf(positions, REEL_3));
    u32 reel = 0;
    u32 target = 0;
    if (m1 == m2) {
        reel = REEL_3;
        target = m1;
    } else if (m1 == m3) {
        reel = REEL_2;
        target = m1;
    } else if (m2 == m3) {
        reel = REEL_1;
        target = m2;
    } else {
        return getBestNudgesPair(positions, budget);
    }
    NudgeCounts counts{};
    const u32 start = positionOf(positions, reel);
    // Every strip holds every symbol, so a match, if the budget allows one, lies within one turn.
    for (u32 n = 1; n <= budget && n <= REEL_LENGTH; ++n) {
        if (middleSymbol(reel, movedBack(start, n)) == target) {
            counts[reel] = n;
            break;
        }
    }
    return counts;
}

// Tries symbols from seven downwards and takes the first that exactly two reels can show within
// the shared budget. Stops 0, 1, 10 with 5 nudges: for seven, reel 1 needs 1 step and reel 2 needs
// 2, and reel 3 cannot make it with the 2 left, so the result is 1, 2, 0.
Kelvoro_ResultsGenerator::NudgeCounts
Kelvoro_ResultsGenerator::getBestNudgesPair(const Positions& positions,
                                            std::uint32_t budget) const {
    for (u32 symbol = TOTAL_NUM_SYM; symbol >= 1; --symbol) {
        u32 used = 0;
        u32 reached = 0;
        NudgeCounts counts{};
        for (u32 reel = 0; reel < TOTAL_REELS; ++reel) {
            // Starting at 0 lets a reel that already shows the symbol count for free. Reels are
            // served in order, so an earlier one may use up steps that a later one needs.
            for (u32 n = 0; n < REEL_LENGTH && used + n <= budget; ++n) {
                const u32 moved = movedBack(positionOf(positions, reel), n);
                const bool bonus = symbol == SYM_QAL && isScatterPosition(reel, moved);
                if (bonus || middleSymbol(reel, moved) == symbol) {
                    used += n;
                    counts[reel] = n;
                    ++reached;
                    break;
                }
            }
        }
        if (reached == 2) {
            return counts;
        }
    }
    return NudgeCounts{};
}

// ---------------------------------------------------------------------------------------------
// Top game and bonus prizes

std::shared_ptr<ITopGameSpinResults>
Kelvoro_ResultsGenerator::getTopGameSpinResults(const Stake& stake) {
    auto record = std::make_shared<TopGameSpinResults>();
    // The entry is read first and the position advanced afterwards, the reverse of spin 1, because
    // no second spin comes back to it.
    const u32 winType = _topGameWinTable[_topGameCyclePosition];
    advanceTopGameCyclePosition();
    Positions& positions = record->reelPositions();
    generatePositionsWithWin(winType, positions, true);
    record->setGameId(getNextGameId());
    record->setStake(stake);
    findAllWinsForPositions(positions, stake, true, *record);
    return record;
}

std::shared_ptr<IBaseGameBonusResults>
Kelvoro_ResultsGenerator::getBaseGameBonusResults(const Stake& stake) {
    auto record = std::make_shared<BaseGameBonusResults>();
    getBonusResults(stake, false, *record);
    return record;
}

std::shared_ptr<ITopGameBonusResults>
Kelvoro_ResultsGenerator::getTopGameBonusResults(const Stake& stake) {
    auto record = std::make_shared<TopGameBonusResults>();
    getBonusResults(stake, true, *record);
    return record;
}

void Kelvoro_ResultsGenerator::getBonusResults(const Stake& stake, bool topGame,
                                               BonusResults& record) {
    u32 prizeIndex = 0;
    if (topGame) {
        prizeIndex = _topGameBonusWinTable[_topGameBonusCyclePosition];
        advanceTopGameBonusCyclePosition();
    } else {
        // Both base cycles are read at the same position, so a request at either kind of stake
        // moves the two on together.
        const std::vector<u32>& cycle =
            stake.value() == 50 ? _baseGameBonusWinLowTable : _baseGameBonusWinHighTable;
        prizeIndex = cycle[_baseGameBonusCyclePosition];
        advanceBaseGameBonusCyclePosition();
    }
    record.setGameId(_newGameId);
    record.setStake(stake);
    record.setPrizeIndex(prizeIndex);
    // Rows hold 12 or 7 prizes, the rest being padding. Stake index 2 with prize index 3 gives
    // 1200; an index beyond the row's count gives 0.
    const bool inTable = stake.index() < BONUS_PRIZE_TABLE.size() &&
                         prizeIndex < BONUS_PRIZE_TABLE[stake.index()].count;
    record.setPrizeValue(inTable ? BONUS_PRIZE_TABLE[stake.index()].prizes[prizeIndex] : 0);
}
