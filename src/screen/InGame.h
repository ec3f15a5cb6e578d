#pragma once
// The top game screen: the 27-line game on the 3 x 3 window. It loads its own copy of the asset
// set, takes each stake from points, spins the three reels onto the engine's record, pays every
// winning line, lights the winning lines in a two-pass win-line show, opens its bonus screen,
// moves blocks of 10,000 points into coins and hands the counters back to the base game.
//
// Its implementation is split by concern: InGame.cpp (construction and controls),
// InGameScene.cpp (layout and store), InGameSounds.cpp (sound cues), InGameEntries.cpp (entries
// and exits), InGameSpin.cpp (the spin), InGameEndSpin.cpp (the end of a spin),
// InGameWinShow.cpp (the two passes of the win-line show), InGameButtons.cpp (bet, record, help).

#include "platform/assets/Texture.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "results/ITopGameBonusResults.h"
#include "results/ITopGameSpinResults.h"
#include "resultsGenerator/Stake.h"
#include "screen/InGameLines.h"
#include "screen/ScreenSupport.h"
#include "screen/block.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace objects {
class AnimatedSymbol;
class HelpHost;
} // namespace objects

namespace platform {
class AssetLoader;
class Event;
class Store;
class Timer;
} // namespace platform

namespace screen {

class InGame : public platform::Sprite {
public:
    using TimerPtr = std::shared_ptr<platform::Timer>;
    // One sprite per cell: entry 0 is the field without a suffix, entries 1 to 8 the cells 1 to 8.
    using Family = std::array<std::shared_ptr<objects::AnimatedSymbol>, ingame::kCells>;
    // One timer per line, by line index (the engine's line id minus one).
    using LineTimers = std::array<TimerPtr, ingame::kLines>;

    static constexpr std::int32_t TOTAL_ROW = 3;
    static constexpr double ICON_OFFSET_X = 135;
    static constexpr std::uint32_t YELLOW = 0xFFFF00;
    static constexpr std::uint32_t WHITE = 0xFFFFFF;

    // Where spins and bonus prizes come from: the shared outcome engine, unless replaced.
    struct Outcomes {
        std::function<std::shared_ptr<ITopGameSpinResults>(const Stake&)> spin;
        std::function<std::shared_ptr<ITopGameBonusResults>(const Stake&)> bonus;
    };

    // Registers the fonts "font" and "font2", the easing curves and the save on deactivation,
    // and starts loading the whole asset set through the screen's own loader; Init runs when
    // the load completes.
    InGame();
    ~InGame() override;

    // Counters. Coins hold no value until the first copy or the store sets them.
    double l = std::numeric_limits<double>::quiet_NaN();
    std::int32_t credits = 0;
    std::int32_t highs = 0;
    // The prize of the bonus about to start.
    std::int32_t p1 = 0;
    // The stake of the next spin, 100 or 200.
    double bet1 = 100;

    // Entry methods called by the screen manager.
    // Slides the screen to y = -930 (it does not hide it).
    void disposeTemporarily();
    // "play": into play, spin and bet on, the counters shown, a slide in from y = -930 after 2 s.
    void initialize();
    // "play2": into play, points and coins shown, a slide in from y = -930 at once.
    void initialize2();
    // Last on "play" and "play2": the record shown, spin, bet, collect and line on.
    void runit();
    // Last on "playoff4": the points (with the prize) shown.
    void runit5();
    // The cash-register cue: "Cashreg" at once.
    void cashreg();

    // Touch handlers of the controls.
    // One top-game spin: the stake from points, the engine's record, the reels set turning.
    void spin();
    // Settles the spin when the reel matrix has stopped.
    void onEndRotation();
    // Collect: points into coins, out of play, "playoff", exit slide.
    void paying();
    // The line button: out of play, "playchangeline", exit slide.
    void changeline();
    // The bet button: to 200 (click1) or to 100 (click2); each hands the button to the other.
    void click1();
    void click2();
    // The record button: the coins become the record and restart at 10,000.
    void saveme();
    // The help button: opens the help panel over the screen.
    void informer();

    // Saves the counters while in play and no spin turns, the stake always, and flushes (the
    // application's deactivation); nothing before the store is open.
    void onExit();
    // The same save at the moments the counters settle (a spin paid, a bonus prize drawn or
    // paid, a record), only while in play. The steps that settle the counters call it through
    // settle_.
    void saveSettled();
    // The application's activation: changes nothing.
    void activen2() {}

    // True from an entry until an exit hands the counters back.
    bool inPlay() const { return inPlay_; }
    // True while a reel of the latest spin still turns.
    bool reelsTurning() const;
    // True once Init has built the screen.
    bool built() const { return built_; }

    // The state string of the line with that code ("no elements", or the symbol name followed
    // by the code); empty before the first spin.
    const std::string& iconiOf(std::string_view code) const;
    // The first-pass and second-pass timers of the line with that code.
    const TimerPtr& tlimogOf(std::string_view code) const;
    const TimerPtr& tlimoggOf(std::string_view code) const;
    // The latest spin record and bonus record; null before the first of each.
    const std::shared_ptr<ITopGameSpinResults>& lastSpin() const { return Ispin1; }
    const std::shared_ptr<ITopGameBonusResults>& lastBonus() const { return Ibonus; }
    // The bet button's next touch raises the stake to 200.
    bool betRaisesNext() const;

    Outcomes outcomes;

    // Resources and controls, built by Init.
    std::shared_ptr<platform::AssetLoader> assets;
    std::shared_ptr<platform::Store> newsave;
    platform::ImagePtr background;
    platform::ImagePtr container;
    std::vector<platform::TexturePtr> icons, icons1, icons2;
    std::shared_ptr<block> wheelmatrix;
    platform::ButtonPtr spin_btn, bet, rnfi, line, infi;
    // Made the first time it is shown.
    platform::ButtonPtr savehigh;
    platform::ImagePtr bet100, bet200;
    platform::TextFormat tf2, tf3;
    platform::TextFieldPtr creditxt, icreditxt, m_TextField;
    // Symbol animations of the second pass and the win frames of the first.
    Family boni, loni, koni, soni, oboni, goni, gggoni, ggoni, iboni;
    std::unique_ptr<objects::HelpHost> help;

    // Per-line state strings: `iconi` and one per line, by line index.
    std::string iconi;
    std::array<std::string, ingame::kLines> iconiLines;
    LineTimers tlimog, tlimogg;

    // Reel positions of the latest spin, reels 1 to 3.
    double X1 = 0, Y1 = 0, Z1 = 0;
    // Cue timers: the spin sound; the drum, the bet cue and the win jingle; the exit cue.
    TimerPtr tom0, tom, tomo;
    // The count-up and the points refresh at the end of the first pass.
    TimerPtr countup, count, count2;
    std::int32_t counti = 0;
    double lili = 0;

private:
    // Construction and controls (InGame.cpp).
    void Init();
    void buildButtons();
    void buildSprites();
    void buildReelPictures();
    // Layout and store (InGameScene.cpp).
    void InitScene();
    void placeSprites();
    void buildReels();
    void addToDisplay();
    void readStore();
    // Sound cues (InGameSounds.cpp).
    void myspinstart();
    void mymusic();
    void mywinmusic08(std::size_t lines);
    void mybet();
    void startsoundnow();
    // The bet button's handlers (InGameButtons.cpp).
    void chooseStake(double stake);
    // Entries and exits (InGameEntries.cpp).
    void exitSlide();
    void leavePlay(std::string_view id);
    // The spin (InGameSpin.cpp).
    void takeStake();
    void resetLines();
    void startReels();
    // The end of a spin (InGameEndSpin.cpp).
    void writeLineStates();
    void TestAgain1();
    void drawBonusPrize();
    void transfer();
    void showRecordButton(bool shown);
    // The win-line show (InGameWinShow.cpp).
    void makeSecondPassTimers(int repeatsForMiddle, int repeatsOthers);
    void makeFirstPassTimers();
    void attachFirstPass();
    void attachSecondPass();
    void ttlimog(int turn, platform::Event& tick);
    void tcherryfo(int turn);
    void ttlimogg(int step, platform::Event& tick);
    void tcherryfoo(int step);
    void restartSecondPass();
    void counterstart();
    void counterstart2();
    void startPointsRefresh();
    // Helpers shared by the parts.
    void setControls(bool enabled);
    // Writes the counters while in play and no spin turns (the points with a prize owed), the
    // stake always, and flushes.
    void writeStore();
    // The drawn bonus prize that the points will receive at the hand-back, 0 when none is due;
    // the store's points include it.
    std::int32_t prizeOwed() const;
    // In play with the reels standing: the only time a spin may start or the player may leave,
    // so that each spin takes one stake, draws one record and is settled once, in play.
    bool idleInPlay() const;
    // Spin, bet, collect and line come back only then: never on a screen that has left or
    // while a spin turns, whatever entry or step of the win-line show asks for them.
    bool mayEnableControls() const;
    void enableControls();
    void showCount(const platform::TextFieldPtr& field, double value);
    Family& familyOf(ingame::Animated symbol);
    // `f` wrapped for a timer or other dispatcher that may outlive the screen.
    template <class F> platform::Listener whileAlive(F f);

    bool inPlay_ = false;
    bool built_ = false;
    bool bonusPending_ = false;
    std::optional<Stake> stake;
    std::shared_ptr<ITopGameSpinResults> Ispin1;
    std::shared_ptr<ITopGameBonusResults> Ibonus;
    DeactivationListener deactivation_;
    SettleSteps settle_{[this] { saveSettled(); }};
};

template <class F> platform::Listener InGame::whileAlive(F f) {
    return [self = weak_from_this(), f = std::move(f)](platform::Event& event) mutable {
        if (!self.expired()) {
            f(event);
        }
    };
}

} // namespace screen
