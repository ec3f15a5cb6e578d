// Every sound cue of the base game screen against its row of the cue table: the key, the start
// offset, the loop count and the time after the step that starts it.
#include "MainScreenFixture.h"

namespace {

using namespace basegame;

struct Cue {
    std::string key;
    double afterMs; // after the step that starts it
    double startMs;
    int loops;
};

class Sounds : public BaseGameTest {
protected:
    // The cues heard from `step` up to `untilMs` after it.
    std::vector<Cue> heard(double step, double untilMs) {
        advance(step + untilMs - now());
        std::vector<Cue> cues;
        for (const auto& entry : soundsSince(step)) {
            cues.push_back({entry.key, entry.atMs - step, entry.startMs, entry.loops});
        }
        return cues;
    }
    static void expectCues(const std::vector<Cue>& heard, const std::vector<Cue>& wanted,
                           const std::string& name) {
        // A wrong count ends this helper before the loop can index past the shorter list. It
        // returns from the helper alone, so the calling test goes on with its next case.
        ASSERT_EQ(heard.size(), wanted.size()) << name;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            EXPECT_EQ(heard[i].key, wanted[i].key) << name << " #" << i;
            // The tolerance absorbs the rounding of subtracting two absolute times, which matters
            // for a delay such as 0.1 ms. Offset and loop count are passed through unchanged and
            // compare exactly.
            EXPECT_NEAR(heard[i].afterMs, wanted[i].afterMs, 1e-6) << name << " " << wanted[i].key;
            EXPECT_EQ(heard[i].startMs, wanted[i].startMs) << name << " " << wanted[i].key;
            EXPECT_EQ(heard[i].loops, wanted[i].loops) << name << " " << wanted[i].key;
        }
    }
};

TEST_F(Sounds, TheSpin2FamilyStartsItsSoundAndBeatsItsDrum) {
    using Held = std::array<bool, 3>;
    struct Case {
        const char* name;
        Held held;
        std::vector<Cue> cues;
    };
    const Cue spinStartNow{"Spin1sound", 0, 0, 1};
    const Cue spinStartSoon{"Spin1sound", 0.1, 0, 1};
    const auto tom = [](double at) { return Cue{"Tom", at, 1, 1}; };
    // One row for each of the eight hold patterns. The order inside a row counts, and "*stopAll*"
    // is an ordinary log entry here: hold12 stops all sounds at 0 before its own start sound at
    // 0.1.
    const std::vector<Case> cases{
        {"spin2", {false, false, false}, {spinStartSoon, tom(800), tom(1100), tom(1400)}},
        {"hold1", {true, false, false}, {spinStartNow, tom(900), tom(1170)}},
        {"hold2", {false, true, false}, {spinStartSoon, tom(900), tom(1170)}},
        {"hold3", {false, false, true}, {spinStartNow, tom(900), tom(1170)}},
        {"hold12", {true, true, false}, {{"*stopAll*", 0, 0, 0}, spinStartSoon, tom(700)}},
        {"hold13", {true, false, true}, {spinStartSoon, tom(700)}},
        {"hold23", {false, true, true}, {spinStartSoon, tom(700)}},
        {"hold123", {true, true, true}, {spinStartNow, {"Holds", 1, 1, 1}, tom(400)}},
    };
    for (const auto& c : cases) {
        start();
        toHoldsPhase();
        // A tap toggles a hold, so the table relies on the holds phase starting with no reel held.
        for (std::size_t reel = 0; reel < 3; ++reel) {
            if (c.held[reel]) {
                tap(holdButton(reel));
            }
        }
        // The hold buttons play their own cue 1 ms after the tap. These 10 ms put it before
        // `press`, outside the window that is checked.
        advance(10);
        const double press = now();
        tap(*s().spin_btn);
        // The window closes 1 ms after the last cue of the row, at 1401 ms for spin2; later sounds
        // are not looked at.
        expectCues(heard(press, c.cues.back().afterMs + 1), c.cues, c.name);
    }
}

TEST_F(Sounds, TheOtherCuesOfTheScreen) {
    // Spin 1 and its drum.
    double step = now();
    s().credits = 1000;
    tap(*s().spin_btn);
    expectCues(
        heard(step, 1760),
        {{"Spin1sound", 0, 0, 1}, {"Tom", 1250, 1, 1}, {"Tom", 1500, 1, 1}, {"Tom", 1750, 1, 1}},
        "spin 1");
    untilStopped();
    advance(100);

    // The bet toggle, collect.
    s().bet->setEnabled(true);
    s().rnfi->setEnabled(true);
    step = now();
    tap(*s().bet);
    expectCues(heard(step, 5), {{"E1s", 1, 1, 1}}, "bet");
    step = now();
    tap(*s().rnfi);
    expectCues(heard(step, 5), {{"Cashreg", 0, 1, 2}}, "collect");

    // Hold on and off.
    start();
    toHoldsPhase();
    step = now();
    tap(*s().teni1);
    expectCues(heard(step, 5), {{"Holds", 1, 1, 1}}, "hold on");
    step = now();
    tap(*s().teni1);
    expectCues(heard(step, 5), {{"sweep", 1, 1, 1}}, "hold off");

    // The return from the bonus: the bonus screen stops every sound, then the cash register
    // and "N1s" twice.
    s().credits = 500;
    s().line27->setEnabled(true);
    step = now();
    // The three calls of the return are made directly, with no bonus screen, so no "*stopAll*"
    // stands in the expected list.
    s().cashreg();
    s().forchange2();
    s().runit2();
    expectCues(heard(step, 5), {{"Cashreg", 0, 1, 2}, {"N1s", 1, 1, 2}}, "bonus return");

    // The slide cue, 1 ms after a slide out of view ends.
    step = now();
    tap(*s().line27);
    // The end of the slide falls on a frame, so the time may be off by about one frame. That is
    // too coarse for expectCues(), hence the separate checks.
    const auto cues = heard(step, 520);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].key, "holdi");
    EXPECT_EQ(cues[0].startMs, 1);
    EXPECT_EQ(cues[0].loops, 1);
    EXPECT_NEAR(cues[0].afterMs, 501, kFrameMs + 1);
}

TEST_F(Sounds, TheNudgeLoopPlaysOncePerNudgeLeft) {
    arrange(play(Stake::STAKE_BASE_100, [](const auto& r) { return r.numNudges() > 0; }));
    s().credits = 1000;
    spinAndWait();
    // Read before the tap that starts the run. With 3 nudges left the log must hold one entry with
    // 3 loops, not three entries.
    const int left = int(s().lol);
    const double step = now();
    tap(*s().spin_btn);
    expectCues(heard(step, 5), {{"SND_QUIE", 1, 0, left}}, "nudge run");
}

TEST_F(Sounds, TheTransferRingsTheCashRegister) {
    arrange(play(Stake::STAKE_BASE_100, holdsPhase, {}, [](const auto& r) {
        return !r.hasWinlines() && !r.hasScatterWin() && r.numNudges() == 0;
    }));
    // The stake of 100 leaves 20000 points, and a spin 2 without wins or nudges keeps them there
    // until the transfer.
    s().credits = 20100;
    spinAndWait();
    tap(*s().spin_btn);
    untilStopped();
    // The register rings as the reels stop; looking back 1 ms leaves the drum beats out.
    const auto played = soundsSince(now() - 1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].key, "Cashreg");
    EXPECT_EQ(played[0].startMs, 1);
    EXPECT_EQ(played[0].loops, 2);
}

} // namespace
