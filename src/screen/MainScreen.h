#pragma once
// The base game screen: the first screen the player sees. It stakes 50 or 100, spins the three
// reels (spin 1), shows the suggested holds and lets the player change them, spins the free reels
// (spin 2), plays granted nudges one reel step at a time, pays the one win line into the points,
// moves points into coins, offers the record and the reset, sends the player to the bonus game
// and to the top game, and keeps the counters in the store between runs.
//
// A play's phase is carried by the one action the spin button runs and the one handler the reel
// matrix runs on "end_rotation". Each is held as a single value that every change of phase
// replaces, so there is never a second of either.
//
// The implementation is split by concern: MainScreen.cpp (start sequence and scene),
// MainScreenMoney.cpp (counters, store, collect, record, game over), MainScreenSpin1.cpp,
// MainScreenSpin2.cpp (holds and spin 2), MainScreenEndSpin2.cpp, MainScreenNudges.cpp and
// MainScreenEntries.cpp (the screen manager's entries and the navigation requests).

#include "objects/HelpHost.h"
#include "objects/SymbolSprites.h"
#include "platform/assets/Texture.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "results/IBaseGameBonusResults.h"
#include "results/IBaseGameSpin1Results.h"
#include "results/IBaseGameSpin2Results.h"
#include "resultsGenerator/Stake.h"
#include "screen/ScreenSupport.h"
#include "screen/block.h"
#include "screen/setimages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {
class AssetLoader;
class Store;
class Timer;
} // namespace platform

namespace screen {

class movingcontrols;

class MainScreen : public platform::Sprite {
public:
    // Rows of each reel, and the spacing term of the reels' placement.
    static constexpr std::int32_t TOTAL_ROW = 3;
    static constexpr double ICON_OFFSET_X = 135;
    // Tints of the hold buttons: a held reel is yellow, a free one white.
    static constexpr std::uint32_t YELLOW = 0xFFFF00;
    static constexpr std::uint32_t WHITE = 0xFFFFFF;

    // What the spin button runs when touched: spin 1, the spin-2 family (named by the held
    // reels), or the start of a nudge run.
    enum class SpinAction {
        spin,
        spin2,
        hold1,
        hold2,
        hold3,
        hold12,
        hold13,
        hold23,
        hold123,
        runer
    };
    // What the reel matrix runs when all reels have stopped: the end of spin 1, of spin 2, of a
    // nudge, or of the pause that holding all three reels runs.
    enum class EndHandler { onEndRotation, onEndRotation1, onEndRotationnudge, onEndRotation1231 };

    // Starts the logo animation; when it completes, the start picture comes up and the whole
    // asset set loads through the screen's own loader; the scene is built and the counters are
    // restored when the load completes.
    MainScreen();
    ~MainScreen() override;

    // --- counters (the screen manager reads and writes the first four) ---
    // Coins: a whole number, may fall below 0.
    double l = kStartCoins;
    // Points: every win and bonus prize is paid here.
    std::int32_t credits = 0;
    // The record: the coins last banked with the record button.
    std::int32_t highs = 0;
    // The prize of the bonus game about to start; not a number until the first bonus trigger.
    double p1 = std::numeric_limits<double>::quiet_NaN();
    // The bet of the next play, 50 or 100.
    double bet1 = 100;

    // --- the play ---
    // The stake of the play in progress, chosen by spin 1.
    Stake stake = Stake::STAKE_BASE_100;
    // The play's spin-1 record (replaced by every spin-1 nudge), its spin-2 record, the record
    // of the last nudge, and the last bonus record.
    std::shared_ptr<IBaseGameSpin1Results> Ispin1;
    std::shared_ptr<IBaseGameSpin2Results> Ispin2;
    std::shared_ptr<IBaseGameSpinResults> Ispinc;
    std::shared_ptr<IBaseGameBonusResults> Ibonus;
    // Reel positions (0 to 23) that reels 1, 2 and 3 show, as last set from a record.
    double x1 = 0, x2 = 0, x3 = 0;
    // Nudges left, shown by the nudges text.
    double lol = 0;
    // The reel the next nudge moves, as the engine takes it: 0, 1 or 3 for reels 1, 2, 3.
    std::int32_t nudgeme = 0;
    // True when the last end of spin granted nudges.
    bool nudgeing = false;
    // True from the request of spin 2 until the next spin 1.
    bool rest2 = false;
    // Step counter of the win blink.
    std::int32_t p = 0;

    // --- reels ---
    std::vector<platform::TexturePtr> icons, icons1, icons2;
    std::shared_ptr<setimages> wheel, wheel1;
    // Reel 3, set by spin 1.
    std::shared_ptr<setimages> wheel2;
    std::shared_ptr<block> wheelmatrix;

    // --- services ---
    // The screen's own asset loader (the whole set); it loads after the logo.
    std::shared_ptr<platform::AssetLoader> assets;
    // The store "tarvelinapp", open from the end of the load.
    std::shared_ptr<platform::Store> newsave;

    // --- timers: each holds the last timer made for its purpose ---
    // The nudge run's timer; an idle 100 ms timer until the first run.
    std::shared_ptr<platform::Timer> nm;
    // Sound-cue timers (drum and one-tick cues), the bonus delay, the slide cue, the start.
    std::shared_ptr<platform::Timer> tom, tom0, tom00, totev, tomo, loadtm;

    // --- controls (built by Init, except the logo clip and the start picture) ---
    std::shared_ptr<platform::Image> background;
    std::shared_ptr<platform::Image> h1, h2, h3;
    std::shared_ptr<platform::Image> S1, S2, S3;
    std::shared_ptr<platform::Button> teni1, teni2, teni3;
    std::shared_ptr<platform::Button> toni1, toni2, toni3;
    std::shared_ptr<platform::TextField> m_TextField, nudgetxt, wintxt, creditxt;
    std::shared_ptr<objects::Orange1> boni, boni1, boni2;
    std::shared_ptr<platform::Button> bet, line27, infi, rnfi, spin_btn;
    std::shared_ptr<platform::Image> bet100, bet50;
    std::shared_ptr<platform::Button> savehigh;
    std::shared_ptr<platform::Image> background2;
    std::shared_ptr<platform::Button> newreset;
    std::shared_ptr<platform::Button> background00;
    std::shared_ptr<platform::MovieClip> c1;
    // The help panel's host (the info button opens it).
    std::unique_ptr<objects::HelpHost> help;

    // The action that the spin button runs now, and the matrix's "end_rotation" handler now.
    SpinAction spinAction() const { return spinAction_; }
    EndHandler endHandler() const { return endHandler_; }
    // True from a bonus trigger until the bonus prize has been paid back into the points.
    bool bonusPending() const { return bonusPending_; }

    // --- start sequence and scene ---
    // Registers the fonts, builds the reel picture lists and the controls, runs InitScene and
    // restores the counters. Runs once, when the load completes.
    void Init();
    // Sets the initial counters and texts, lays out the controls and builds the reels and
    // their matrix, and adds everything to the screen. Runs once, from Init.
    void InitScene();

    // --- spin 1 ---
    // Spin 1: takes the stake, asks the engine, spins the three reels.
    void spin();
    // The bet toggle: 50, then 100, and so on.
    void click1();
    void click2();
    // The end of spin 1: pays a line win, schedules the bonus, offers nudges or the holds.
    void onEndRotation();
    // The win cue and the blink of the three win sprites over the middle row.
    void winhighlight();

    // --- holds and spin 2 ---
    // Holds reel 1, 2 or 3 (the hold buttons of free reels).
    void Tenir1();
    void Tenir2();
    void Tenir3();
    // Frees reel 1, 2 or 3 (the hold buttons of held reels).
    void Tenir01();
    void Tenir02();
    void Tenir03();
    // The spin-2 family, one per set of held reels; hold123 runs the hold-all pause.
    void spin2();
    void hold1();
    void hold2();
    void hold3();
    void hold12();
    void hold13();
    void hold23();
    void hold123();
    // Asks the engine for spin 2 from the spin-1 record and takes its reel positions.
    void reelstart_second();

    // --- end of spin 2 ---
    // Pays a line win, schedules the bonus or offers nudges, then the money checks.
    void onEndRotation1();

    // --- nudges ---
    // Starts the nudge run: one nudge of the picked reel every second.
    void runer();
    // Each tick of the run's timer: shows the nudges left and runs one nudge.
    void mytimeris();
    // One nudge: asks the engine and moves the picked reel one step.
    void nudge();

    // --- money ---
    // Collect: points into coins.
    void paying();
    // The cash-register sound, "Cashreg" twice.
    void cashreg();
    // Banks the coins as the record and restarts them at 10000.
    void saveme();
    // The reset of the game-over overlay: coins back to 10000.
    void resetgamenow();
    // Counts the deactivation in `age` and saves the counters into the store (the application's
    // deactivation); in the middle of a play the store keeps those of the last settled moment.
    // Nothing before the store has been opened.
    void onExit();
    // Saves the counters at a moment where they have settled (the end of a spin or a nudge,
    // collect, record, reset, a bonus prize drawn or paid, the return from the top game), so that
    // a crash keeps them; only while this screen holds them. `age` is left alone. The steps that
    // settle the counters call it through settle_.
    void saveSettled();

    // --- entries from the screen manager ---
    // Does nothing.
    void disposeTemporarily();
    // The return from the top game: collect on, 27 lines by the points, slide back in, game over.
    void initialize();
    // After "playoff": spin on, collect by the points, texts.
    void runit();
    // After "playoff2": on to the top game or back to play, when the points exceed 50.
    void runit2();
    // After "playchangeline": lamp S1, spin and bet on, no nudges left.
    void forchange();
    // After "playoff2", before runit2: the "N1s" cue, no nudges left, texts.
    void forchange2();

    // --- navigation requests ---
    // The 27-lines button: "play2" and a slide out at once.
    void changeline27();
    // The bonus entry: "playBonus", then a slide to y = 0 two seconds later.
    void mytev();
    // The delayed switch to the top game: "play" at once, a slide out two seconds later.
    void switchToTopGame();
    // The info button: opens the help panel.
    void informer();

private:
    // Start sequence.
    void onon();
    void onLoadProgress(double ratio);
    void loadingsend();
    void loadingsend2();
    void buildReelPictures();
    void buildControls();
    void buildReels();
    void layOutBottomRow();
    void addSceneChildren();

    // Touch handlers of the controls.
    void onSpinTouched();
    void onBetTouched();
    void onHoldTouched(int reel);
    void onMatrixStopped();
    void Tonir1();
    void Tonir2();
    void Tonir3();

    // Replace the spin button's action and the matrix's handler.
    void setSpinAction(SpinAction action) { spinAction_ = action; }
    void setEndHandler(EndHandler handler) { endHandler_ = handler; }

    // Spin 1 parts.
    void chooseStake();
    // Shows the bet picture of 50 or of 100.
    void showBetPicture(bool fifty);
    void debitStake();
    void startSpin1Reels();
    void showHoldsSuggested();
    // The holds that the spin-1 record suggests, reel 1 to reel 3.
    std::array<bool, 3> suggestedHolds() const;
    void showBlinkSprites(bool shown);
    void blinkHideStep();
    void blinkShowStep();

    // Holds and spin 2 parts.
    // The member of the spin-2 family for a set of held reels.
    static SpinAction memberFor(const std::array<bool, 3>& held);
    void toggleHold(int reel, bool hold);
    void testholds();
    void onEndRotation1231();
    void runSpin2Member(SpinAction member);
    std::array<bool, 3> heldReels() const;
    void showHoldMarks(const std::array<bool, 3>& held);

    // Nudge parts.
    void onEndRotationnudge();
    void startsoundnow();
    void showPickers(bool shown);

    // Money parts.
    void restore();
    void gameOverCheck();
    void recordCheck();
    void transferBlock();
    void payLineWin(const IBaseGameSpinResults& record);
    // The line win at the end of a spin or a nudge: the four buttons by the points before it,
    // the blink, the payment, and the way to the top game when there were no points.
    void settleLineWin(const IBaseGameSpinResults& record);
    // A bonus trigger: spin and bet off, the bonus after `delayMs`, its prize asked for now.
    void triggerBonus(double delayMs);
    void askBonusPrize();
    void storeWhole(std::string_view key, double value);
    // Writes credits (with a prize owed), l and highs while this screen holds them and no play is
    // in flight, the bet always, and flushes.
    void writeCounters();
    // The drawn bonus prize that the points will receive at the hand-back, 0 when none is due;
    // the store's points include it.
    std::int32_t prizeOwed() const;
    void showPoints();
    void showCoins();
    void showRecord();
    void showNudges();

    // Entry parts.
    void slideOut(double delaySeconds);

    // The spin controller of reel 0, 1 or 2.
    movingcontrols& controller(int reel) const;
    // A one-tick timer (or one of `ticks` ticks) of `delayMs` that plays `key` from the loader at
    // `startMs` with `loops`; after playing, a `nextDelayMs` of 0 or more becomes its delay.
    std::shared_ptr<platform::Timer> soundTimer(double delayMs, int ticks, std::string_view key,
                                                double startMs, int loops, double nextDelayMs = -1);
    // Runs `fn` on the timer's events of `type` while the screen lives.
    void onTimer(platform::Timer& timer, std::string_view type, std::function<void()> fn);
    // Plays `key` from the loader at once.
    void play(std::string_view key, double startMs, int loops);

    SpinAction spinAction_ = SpinAction::spin;
    EndHandler endHandler_ = EndHandler::onEndRotation1;
    // The hold buttons' actions: true while the button frees its reel (the reel is held).
    std::array<bool, 3> releases_{};
    // The bet button's next action is click2.
    bool betNextIsClick2_ = false;
    bool bonusPending_ = false;
    // From the dispatch of "play" or "play2" until the return from the top game.
    bool leaving_ = false;
    DeactivationListener deactivation_;
    SettleSteps settle_{[this] { saveSettled(); }};
    // The win blink's timer chain.
    std::shared_ptr<platform::Timer> blink_;
};

} // namespace screen
