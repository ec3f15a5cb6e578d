#pragma once
// The bonus screen shared by BonusGame (opened from the base game) and BonusGame2 (opened from
// the top game). A run lays fifteen tiles on the first entry, hops a cursor over them until its
// ticks run out or the player touches it, plays the prize clip where it stopped, shows the prize
// that the screen manager put in B1 and, 2.5 s later, stops every sound, sends the hand-back id
// and hides the screen. The two screens differ only in their BonusRules.

#include "platform/assets/Texture.h"
#include "platform/audio/Sound.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/time/Timer.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace screen {

// Everything in which the two bonus screens differ.
struct BonusRules {
    std::string_view handBackId;   // sent 2.5 s after the reveal
    std::string_view background;   // the backdrop picture
    int mostTicks;                 // the cursor's ticks L1 are drawn from 20 to this
    float prizeTextDx;             // the prize text lies at prize clip + (prizeTextDx, 50)
    platform::SoundPtr (*music)(); // the tune played 1 ms after each entry
    int jingleTicks;               // plays of "Yes" at the reveal, 1 ms apart
    double jingleStartMs;          // start offset of each "Yes"
    int jingleLoops;               // loop count of each "Yes"
};

// The rules of BonusGame and of BonusGame2, side by side in BonusScreen.cpp.
extern const BonusRules BASE_GAME_BONUS;
extern const BonusRules TOP_GAME_BONUS;

class BonusScreen : public platform::Sprite {
public:
    // Where a run stands; the screen reveals and pays once per entry.
    enum class Phase { Hidden, Hopping, Stopped, Revealed };

    // The prize shown and paid: set by the screen manager right after initialize.
    std::int32_t B1 = 0;
    // Cursor ticks of the current entry.
    std::int32_t L1 = 0;

    // The timers of a run: tiles (first entry), showing the cursor, the cursor's hops, the prize
    // clip, the music, the jingle and the hand-back. Each is made anew for its entry or reveal.
    std::shared_ptr<platform::Timer> pom, pom2, tm, tm2, tom, tomla, gog;

    // Opens the screen for one bonus run and shows it; B1 is left alone.
    void initialize();
    // Hides the screen.
    void disposeTemporarily();
    // Does nothing.
    void disposeTemporarily2();
    // The hand-back: stops every sound, sends the hand-back id, then hides the screen.
    void gogli();

    // A whole number from lo to hi inclusive, each equally likely (the shell's own generator).
    static std::int32_t randomNumber(std::int32_t lo, std::int32_t hi);

    Phase phase() const { return phase_; }
    // The cursor, the prize clip and the prize text.
    const platform::Button& cursor() const { return *bonbon; }
    const platform::MovieClip& prizeClip() const { return *bonbon1; }
    const platform::TextField& prizeText() const { return *textField1; }

protected:
    explicit BonusScreen(const BonusRules& rules);

private:
    void Init();
    void InitScene();
    // First-entry hook, raised through the background's tap event.
    void Hola();
    // Starts the cursor timer with its hops and `onLastTick` on completion, turns the prize
    // clip's looping off, makes the prize timer and listens for touches on the cursor.
    void startCursor(void (BonusScreen::*onLastTick)());
    void listenToPrizeTimer();
    // Lays one tile (a tick of the tile timer).
    void adding();
    // Shows the cursor on position 0.
    void visi();
    // One hop of the cursor (a tick of the cursor timer).
    void hojam();
    // The cursor timer's completion: the stop.
    void hojam0();
    void startit();
    void endfirstloop();
    // The stop, from a touch on the cursor or the cursor timer's completion.
    void runbon();
    // The prize timer's tick and completion.
    void hojam2();
    void ho2();
    // The reveal, at the end of a prize clip cycle.
    void onComplete();
    void mymusic();
    void myyeah();

    const BonusRules& rules_;
    Phase phase_ = Phase::Hidden;
    int inti = 1;
    int forx = 86;
    int fory = 190;
    std::shared_ptr<platform::Image> background;
    std::shared_ptr<platform::Button> bonbon;
    std::shared_ptr<platform::MovieClip> bonbon1;
    platform::TextFormat tf;
    std::shared_ptr<platform::TextField> textField1;
};

} // namespace screen
