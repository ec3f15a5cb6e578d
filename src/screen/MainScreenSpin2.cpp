// Holds and spin 2: the hold toggles, the copy of the player's holds into the spin-1 record, the
// spin-2 family of spin-button actions, and the pause that holding all three reels runs.
#include "screen/MainScreen.h"

#include "platform/audio/Audio.h"
#include "platform/time/Timer.h"
#include "resultsGenerator/BLACKBOX.h"
#include "screen/movingcontrols.h"

#include <string_view>

namespace screen {
namespace {

using SpinAction = MainScreen::SpinAction;

// One member of the spin-2 family: the reels it holds, how the others turn, and its cues.
struct Spin2Member {
    SpinAction action;
    std::array<bool, 3> held;
    std::string_view curve;
    std::array<std::int32_t, 3> travel; // icon heights per reel that turns
    std::array<double, 3> seconds;      // nominal durations per reel that turns
    double startCueMs;                  // the spin-start sound's timer
    // The drum's first beat; drumTicks and drumNextMs give the rest. For spin2, 800, 3 and 300
    // make beats at 0.8, 1.1 and 1.4 seconds.
    double drumMs;
    int drumTicks;
    double drumNextMs; // the delay the drum's tick sets
};

constexpr std::string_view kBounce = "WheelInOutBounce";
constexpr std::string_view kBounce2 = "WheelInOutBounce2";

// A held reel has travel and seconds of 0, which runSpin2Member never reads because it skips that
// reel, and drumTicks equals the number of reels that turn. hold123 has no row, as it runs a
// method of its own.
constexpr std::array<Spin2Member, 7> kMembers{{
    {SpinAction::spin2,
     {false, false, false},
     kBounce,
     {16, 23, 30},
     {1.8, 2, 2.3},
     0.1,
     800,
     3,
     300},
    {SpinAction::hold1, {true, false, false}, kBounce2, {0, 46, 60}, {0, 1.7, 2}, 0, 900, 2, 270},
    {SpinAction::hold2,
     {false, true, false},
     kBounce2,
     {33, 0, 60},
     {1.6, 0, 1.9},
     0.1,
     900,
     2,
     270},
    {SpinAction::hold3, {false, false, true}, kBounce2, {33, 46, 0}, {1.6, 1.9, 0}, 0, 900, 2, 270},
    {SpinAction::hold12, {true, true, false}, kBounce2, {0, 0, 60}, {0, 0, 1}, 0.1, 700, 1, 270},
    {SpinAction::hold13, {true, false, true}, kBounce2, {0, 46, 0}, {0, 1.1, 0}, 0.1, 700, 1, 270},
    {SpinAction::hold23, {false, true, true}, kBounce2, {33, 0, 0}, {1.1, 0, 0}, 0.1, 700, 1, 270},
}};

// An action without a row, such as hold123, falls back to the first one, so spin2 has to stay at
// the front of the table.
const Spin2Member& memberOf(SpinAction action) {
    for (const auto& member : kMembers) {
        if (member.action == action) {
            return member;
        }
    }
    return kMembers.front();
}

// The pictures that scroll past a turning reel: its new position + 2, 1 to 22, and the next
// turning reel's position + 2 twice (its own when it turns alone). A lone reel 1 scrolls its
// position + 2 and then 1 to 24.
std::vector<std::int32_t> spin2Strip(const Spin2Member& member,
                                     const std::array<std::int32_t, 3>& at, int reel) {
    // With positions 5, 9 and 14 and no holds, reel 0 gets 7, 1 to 22, 11, 11; under hold23 it
    // gets 7, 1 to 24. Both make 25 pictures.
    std::vector<std::int32_t> values{at[std::size_t(reel)] + 2};
    if (member.action == SpinAction::hold23) {
        for (std::int32_t v = 1; v <= 24; ++v) {
            values.push_back(v);
        }
        return values;
    }
    for (std::int32_t v = 1; v <= 22; ++v) {
        values.push_back(v);
    }
    // The search ends because the reel itself is not held: for hold12 and reel 2 it passes 0 and 1
    // and returns to 2. With all three reels held it would never end.
    int next = (reel + 1) % 3;
    while (member.held[std::size_t(next)]) {
        next = (next + 1) % 3;
    }
    values.push_back(at[std::size_t(next)] + 2);
    values.push_back(at[std::size_t(next)] + 2);
    return values;
}

} // namespace

MainScreen::SpinAction MainScreen::memberFor(const std::array<bool, 3>& held) {
    constexpr std::array<SpinAction, 8> byMask{
        SpinAction::spin2, SpinAction::hold1,  SpinAction::hold2,  SpinAction::hold12,
        SpinAction::hold3, SpinAction::hold13, SpinAction::hold23, SpinAction::hold123};
    // Reels 1, 2 and 3 weigh 1, 2 and 4, which fixes the order of byMask: holding 1 and 3 gives 1
    // + 4 = 5, hold13.
    return byMask[std::size_t(held[0]) + 2 * std::size_t(held[1]) + 4 * std::size_t(held[2])];
}

// The entry in releases_ tells whether this touch releases the reel or holds it; a number other
// than 0 and 1 is treated as the third reel.
void MainScreen::onHoldTouched(int reel) {
    const bool held = releases_[std::size_t(reel)];
    switch (reel) {
    case 0:
        return held ? Tenir01() : Tenir1();
    case 1:
        return held ? Tenir02() : Tenir2();
    default:
        return held ? Tenir03() : Tenir3();
    }
}

void MainScreen::Tenir1() {
    toggleHold(0, true);
}
void MainScreen::Tenir2() {
    toggleHold(1, true);
}
void MainScreen::Tenir3() {
    toggleHold(2, true);
}
void MainScreen::Tenir01() {
    toggleHold(0, false);
}
void MainScreen::Tenir02() {
    toggleHold(1, false);
}
void MainScreen::Tenir03() {
    toggleHold(2, false);
}

// The order matters: the colour changes before heldReels reads it to choose the spin action, and
// the mark changes before testholds copies the marks into the record. With reel 2 held, touching
// reel 1 gives hold12.
void MainScreen::toggleHold(int reel, bool hold) {
    if (hold) {
        tom00 = soundTimer(1, 1, "Holds", 1, 1);
    } else {
        tom = soundTimer(1, 1, "sweep", 1, 1);
    }
    const std::array<platform::Button*, 3> holds{teni1.get(), teni2.get(), teni3.get()};
    const std::array<platform::Image*, 3> marks{h1.get(), h2.get(), h3.get()};
    holds[std::size_t(reel)]->setColor(hold ? YELLOW : WHITE);
    marks[std::size_t(reel)]->setVisible(hold);
    setSpinAction(memberFor(heldReels()));
    releases_[std::size_t(reel)] = hold;
    testholds();
}

std::array<bool, 3> MainScreen::heldReels() const {
    return {teni1->color() == YELLOW, teni2->color() == YELLOW, teni3->color() == YELLOW};
}

void MainScreen::showHoldMarks(const std::array<bool, 3>& held) {
    h1->setVisible(held[0]);
    h2->setVisible(held[1]);
    h3->setVisible(held[2]);
}

// Writes the visible marks into the spin-1 record in place, since reelstart_second hands that
// record to the engine for spin 2. A short pattern first grows to three entries, and Ispin1 must
// already exist.
void MainScreen::testholds() {
    auto& pattern = Ispin1->holdsPattern();
    if (pattern.size() < 3) {
        pattern.resize(3);
    }
    pattern[0] = h1->visible();
    pattern[1] = h2->visible();
    pattern[2] = h3->visible();
}

void MainScreen::spin2() {
    runSpin2Member(SpinAction::spin2);
}
void MainScreen::hold1() {
    runSpin2Member(SpinAction::hold1);
}
void MainScreen::hold2() {
    runSpin2Member(SpinAction::hold2);
}
void MainScreen::hold3() {
    runSpin2Member(SpinAction::hold3);
}
void MainScreen::hold12() {
    runSpin2Member(SpinAction::hold12);
}
void MainScreen::hold13() {
    runSpin2Member(SpinAction::hold13);
}
void MainScreen::hold23() {
    runSpin2Member(SpinAction::hold23);
}

// Runs one row of the table: marks the play as in flight, sets cues and buttons, draws the result
// through reelstart_second, then starts the reels that are not held and gives them their targets.
// The row governs only the show; the engine is given the spin-1 record, with the holds that
// testholds wrote there.
void MainScreen::runSpin2Member(SpinAction action) {
    const auto& member = memberOf(action);
    settle_.playStarted();
    S2->setVisible(true);
    S1->setVisible(false);
    S3->setVisible(false);
    line27->setEnabled(false);
    if (action == SpinAction::hold12) {
        platform::Audio::stopAll();
    }
    tom0 = soundTimer(member.startCueMs, 1, "Spin1sound", 0, 1);
    tom = soundTimer(member.drumMs, member.drumTicks, "Tom", 1, 1, member.drumNextMs);

    spin_btn->setEnabled(false);
    for (const auto& hold : {teni1, teni2, teni3}) {
        hold->setVisible(false);
    }
    showHoldMarks(member.held);
    if (action == SpinAction::spin2) {
        showBlinkSprites(false);
    }
    setSpinAction(SpinAction::spin);
    setEndHandler(EndHandler::onEndRotation1);
    // Must run before the positions are copied into the array below, because it replaces x1, x2
    // and x3 with those of spin 2.
    reelstart_second();
    showCoins();

    const std::array<std::int32_t, 3> at{std::int32_t(x1), std::int32_t(x2), std::int32_t(x3)};
    for (int reel = 0; reel < 3; ++reel) {
        if (member.held[std::size_t(reel)]) {
            continue;
        }
        auto& spinner = controller(reel);
        spinner.SetIcons(spin2Strip(member, at, reel));
        spinner.SetTransition(std::string(member.curve), member.travel[std::size_t(reel)],
                              member.seconds[std::size_t(reel)]);
        spinner.BeginRotation(0, 0, 0);
    }
    showCoins();
    showPoints();
    for (int reel = 0; reel < 3; ++reel) {
        if (member.held[std::size_t(reel)]) {
            continue;
        }
        const auto p = at[std::size_t(reel)];
        controller(reel).setTarget(p, p + 1, p + 2);
        controller(reel).gotAnswer();
    }
}

void MainScreen::reelstart_second() {
    nudgeme = 0;
    line27->setEnabled(false);
    // Tells onEndRotationnudge that a nudge run now belongs to spin 2, so its end suggests no
    // holds; it stays set until the next spin().
    rest2 = true;
    Ispin2 = BLACKBOX().getBaseGameSpin2Results(*Ispin1);
    const auto& positions = Ispin2->reelPositions();
    x1 = positions.at(0);
    x2 = positions.at(1);
    x3 = positions.at(2);
}

// Holding all three reels asks the engine for nothing and takes no stake: the records and
// positions stay as they are, and the next touch plays spin2.
void MainScreen::hold123() {
    S2->setVisible(true);
    S1->setVisible(false);
    S3->setVisible(false);
    line27->setEnabled(false);
    tom00 = soundTimer(1, 1, "Holds", 1, 1);
    tom0 = soundTimer(0, 1, "Spin1sound", 0, 1);
    tom = soundTimer(400, 1, "Tom", 1, 1, 270);

    spin_btn->setEnabled(false);
    for (const auto& hold : {teni1, teni2, teni3}) {
        hold->setVisible(false);
    }
    showHoldMarks({true, true, true});
    setSpinAction(SpinAction::spin2);
    setEndHandler(EndHandler::onEndRotation1231);

    // Reel 1 runs a stop of no travel: nothing moves, and the matrix reports when it ends.
    auto& spinner = controller(0);
    spinner.SetIcons(std::int32_t(x1));
    spinner.SetTransition("JI_JI", 0, 1);
    spinner.BeginRotation(0, 0.5, 0.1);
    showCoins();
    showPoints();
    spinner.gotAnswer();
}

// The end of the pause clears the marks and enables the spin button that hold123 switched off; the
// action stays spin2, as set there.
void MainScreen::onEndRotation1231() {
    showHoldMarks({});
    bet->setEnabled(true);
    setEndHandler(EndHandler::onEndRotation1);
    spin_btn->setEnabled(true);
}

} // namespace screen
