#pragma once
// The outcome engine. For each kind of play it walks a shuffled win cycle whose make-up is fixed
// by a control table, then chooses reel positions that show the chosen outcome and, in the base
// game, the holds to suggest and the nudges to grant. Every chance decision is one draw of the
// generator's IRng, in a fixed order, so a non-zero seed repeats the whole run of results.

#include "resultsGenerator/IKelvoroResultsGenerator.h"
#include "rng/RNG.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BaseGameSpinResults;
class BonusResults;
class SpinResults;

class Kelvoro_ResultsGenerator : public IKelvoroResultsGenerator {
public:
    // Three rows (top, middle, bottom) of three symbol ids (reel 1 to reel 3).
    using Window = std::array<std::array<std::uint32_t, 3>, 3>;
    // Win type by line id; entry 0 stands for no line.
    using WinTypesByLine = std::array<std::uint32_t, 28>;
    // One nudge count per reel.
    using NudgeCounts = std::array<std::uint32_t, 3>;
    using Positions = std::vector<std::uint32_t>;

    // The five win cycles, for inspection.
    enum class WinCycle {
        TOP_GAME,
        TOP_GAME_BONUS,
        BASE_GAME,
        BASE_GAME_BONUS_LOW,
        BASE_GAME_BONUS_HIGH
    };

    // Seeds rng with seed (0 = the clock), fills and shuffles the five win cycles and draws their
    // start positions. Every draw the generator makes comes from rng.
    explicit Kelvoro_ResultsGenerator(std::uint32_t seed = 0, IRng& rng = RNG());

    // ---- IKelvoroResultsGenerator ----
    void setDebug(bool debug) override { _debug = debug; }
    bool debug() const override { return _debug; }
    std::shared_ptr<IBaseGameSpin1Results> getBaseGameSpin1Results(const Stake& stake) override;
    std::shared_ptr<IBaseGameSpin1Results>
    getBaseGameSpin1AutonudgedResults(const std::shared_ptr<IBaseGameSpin1Results>& spin1) override;
    std::shared_ptr<IBaseGameSpin1Results>
    getBaseGameSpin1NudgedResults(const std::shared_ptr<IBaseGameSpin1Results>& spin1,
                                  std::uint32_t reel) override;
    std::shared_ptr<IBaseGameSpin2Results>
    getBaseGameSpin2Results(const IBaseGameSpin1Results& spin1) override;
    std::shared_ptr<IBaseGameSpin2Results>
    getBaseGameSpin2AutonudgedResults(const std::shared_ptr<IBaseGameSpin2Results>& spin2) override;
    std::shared_ptr<IBaseGameSpin2Results>
    getBaseGameSpin2NudgedResults(const std::shared_ptr<IBaseGameSpin2Results>& spin2,
                                  std::uint32_t reel) override;
    std::shared_ptr<ITopGameSpinResults> getTopGameSpinResults(const Stake& stake) override;
    std::shared_ptr<IBaseGameBonusResults> getBaseGameBonusResults(const Stake& stake) override;
    std::shared_ptr<ITopGameBonusResults> getTopGameBonusResults(const Stake& stake) override;
    using IKelvoroResultsGenerator::getWinlineOffsetsFromId;
    std::vector<std::uint32_t>& getWinlineOffsetsFromId(std::uint32_t id,
                                                        std::vector<std::uint32_t>& rows) override;

    // ---- Reel window evaluation ----
    // The symbol at strip position (position mod 24) of reel 0 to 2; 0 for another reel.
    std::uint32_t getSymbolOnReelForPosition(std::uint32_t reel, std::uint32_t position) const;
    // The 3 x 3 window that the positions show.
    Window extractReelSymbolsWindow(const Positions& positions) const;
    // Win type of every line; with allLines false only line 14 and lines of three bonus symbols.
    void evaluatePositionsForWins(const Positions& positions, WinTypesByLine& winTypes,
                                  bool allLines) const;
    // Three equal symbols give their win type; anything else WIN_NONE (0).
    std::uint32_t getWinTypeForSymbols(std::uint32_t s1, std::uint32_t s2, std::uint32_t s3) const;
    // The prize of one line of the win type at the stake index; 0 outside the table.
    std::uint32_t getPrizeForWinType(std::uint32_t winType, std::uint32_t stakeIndex) const;
    // The symbol of a win type; 0 outside 0 to 12.
    std::uint32_t getSymbolForWinType(std::uint32_t winType) const;
    // The name of a win type ("cherry_x3"); "invalid" outside 0 to 12.
    std::string_view getNameForWinType(std::uint32_t winType) const;
    // The one-bit pattern of a symbol; 0 outside 1 to 12.
    std::uint32_t getPatternForSymbol(std::uint32_t symbol) const;
    // The name of a symbol ("cherry"); "invalid" outside 1 to 12.
    std::string_view getNameForSymbol(std::uint32_t symbol) const;
    // Fills middle with the three symbols of line 14.
    void getSymbolsForWinline1(const Positions& positions,
                               std::vector<std::uint32_t>& middle) const;
    // Fills a new spin record with the line wins at the stake, their total and the bonus trigger;
    // allLines false evaluates the base game (line 14 and lines of three bonus symbols).
    void findAllWinsForPositions(const Positions& positions, const Stake& stake, bool allLines,
                                 SpinResults& record) const;
    // Three lines "[" + three centred cells "name(id)" + "]", for debugging.
    std::string getSymbolsOnReelsAsString(const Positions& positions) const;

    // ---- Reel position generation ----
    // Replaces positions with three that show the win type (a loss for 0).
    void generatePositionsWithWin(std::uint32_t winType, Positions& positions, bool topGame);
    // Replaces positions with three on which no line of the 27 wins and no bonus triggers.
    void findLosingTopGamePositions(Positions& positions);
    // Replaces positions with a base-game loss that keeps every held reel at its spin-1 position.
    void findLosingBasePositions(Positions& positions, const IBaseGameSpin1Results& spin1);
    // Moves one reel so that the middle row no longer wins and no bonus shows: a near miss.
    void changeBasePositionsIntoLose(Positions& positions);
    // Replaces positions with the spin-2 outcome of the win type under the spin-1 holds.
    void generateHeldPositionsWithWin(std::uint32_t winType, Positions& positions,
                                      const IBaseGameSpin1Results& spin1);

    // ---- Spin 1 shaping ----
    // Fills holds with three flags: the pair (or failing that the single reel) worth holding.
    void selectHolds(const Positions& positions, std::vector<bool>& holds,
                     std::uint32_t stakeIndex) const;
    // Hides a shown win by moving one reel 5 to 12 positions on; returns that number (0 if none).
    std::uint32_t changeBasePositionsForNudge(std::uint32_t winType, Positions& positions);
    // Nudges granted on a dead spin 1: 5 to 8 with chance 1 in 15, else 0.
    std::uint32_t getNumNudgesSpin1();
    // Nudges granted on a dead spin 2: 5 to 8 with chance 1 in 25, else 0.
    std::uint32_t getNumNudgesSpin2();

    // ---- Automatic nudges ----
    // Counts that complete a pair standing on the middle row within the budget, else the best
    // pair that two reels can reach (getBestNudgesPair).
    NudgeCounts selectAutoNudges(const Positions& positions, std::uint32_t budget) const;
    // Counts that bring the highest symbol that exactly two reels can reach within one shared
    // budget to their middle rows; all 0 when there is none.
    NudgeCounts getBestNudgesPair(const Positions& positions, std::uint32_t budget) const;

    // ---- Bonus ----
    // Fills record with the next prize of the top or base bonus cycle at the stake.
    void getBonusResults(const Stake& stake, bool topGame, BonusResults& record);

    // ---- Inspection ----
    // A win cycle as built at construction.
    const std::vector<std::uint32_t>& winCycle(WinCycle cycle) const;
    // The current position in a win cycle (the two base bonus cycles share one).
    std::uint32_t cyclePosition(WinCycle cycle) const;
    // The game id handed out after id: id + 1, and 1 after the largest 32-bit value.
    static std::uint32_t gameIdAfter(std::uint32_t id);

private:
    struct CycleView {
        const std::vector<std::uint32_t>& entries;
        std::uint32_t position;
    };
    CycleView cycleView(WinCycle cycle) const;

    void populateWinTables();
    void randomizeCycleSeeds();
    void advanceBaseGameCyclePosition();
    void advanceBaseGameBonusCyclePosition();
    void advanceTopGameCyclePosition();
    void advanceTopGameBonusCyclePosition();
    std::uint32_t getNextGameId();

    void getBaseGameSpinNudgedResults(const IBaseGameSpinResults& input, std::uint32_t reel,
                                      BaseGameSpinResults& record) const;
    void getBaseGameSpinAutonudgedResults(const IBaseGameSpinResults& input,
                                          BaseGameSpinResults& record) const;
    // Gives a nudged spin-1 record its hold flags: the suggestion when it shows no line win and
    // no trigger and has no nudges left, else three false flags.
    void setHoldsAfterNudge(BaseGameSpinResults& record) const;

    IRng* _rng;
    std::uint32_t _newGameId = 0;
    bool _debug = false;
    std::uint32_t _baseGameCyclePosition = 0;
    std::uint32_t _baseGameBonusCyclePosition = 0;
    std::uint32_t _topGameCyclePosition = 0;
    std::uint32_t _topGameBonusCyclePosition = 0;
    std::vector<std::uint32_t> _topGameWinTable;
    std::vector<std::uint32_t> _topGameBonusWinTable;
    std::vector<std::uint32_t> _baseGameWinTable;
    std::vector<std::uint32_t> _baseGameBonusWinLowTable;
    std::vector<std::uint32_t> _baseGameBonusWinHighTable;
};
