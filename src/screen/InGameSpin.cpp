// One top-game spin, all in the spin button's handler: the controls off, the stake from points,
// the engine's record, the spin sounds, the previous win-line show cleared and the three reels
// sent towards the record's positions. onEndRotation settles the spin when they stop.
#include "screen/InGame.h"

#include "objects/AnimatedSymbol.h"
#include "platform/time/Timer.h"
#include "screen/movingcontrols.h"
#include "screen/othertransisions.h"

namespace screen {
namespace {

constexpr std::int32_t kLowStake = 100;
constexpr std::int32_t kHighStake = 200;
constexpr std::int32_t kTravelRows = 40;

// What each reel scrolls past: the position of another reel, then 2 to 22, then three closing
// pictures; and the nominal duration of its spin.
struct ReelRun {
    std::array<std::int32_t, 3> closing;
    double seconds;
};
constexpr ReelRun kReelRuns[] = {{{2, 1, 5}, 2.1}, {{4, 2, 1}, 2.4}, {{3, 5, 2}, 2.7}};

std::vector<std::int32_t> scrollList(double opening, const ReelRun& run) {
    std::vector<std::int32_t> values{std::int32_t(opening)};
    for (std::int32_t v = 2; v <= 22; ++v) {
        values.push_back(v);
    }
    values.insert(values.end(), run.closing.begin(), run.closing.end());
    return values;
}

} // namespace

void InGame::spin() {
    if (!idleInPlay()) {
        return;
    }
    setControls(false);
    settle_.playStarted();
    takeStake();
    Ispin1 = outcomes.spin(*stake);
    showCount(creditxt, credits);
    showCount(icreditxt, highs);
    myspinstart();
    mymusic();
    resetLines();
    wheelmatrix->addEventListener(block::EVENT_END_ROTATION, this, &InGame::onEndRotation);
    const auto& positions = Ispin1->reelPositions();
    X1 = positions.at(0);
    Y1 = positions.at(1);
    Z1 = positions.at(2);
    startReels();
}

void InGame::takeStake() {
    // 200 only when chosen and covered, else 100 when covered; below 100 nothing is taken.
    const bool high = bet1 == kHighStake && credits >= kHighStake;
    stake = high ? Stake::STAKE_TOP_200 : Stake::STAKE_TOP_100;
    bet1 = high ? kHighStake : kLowStake;
    const std::int32_t taken = high ? kHighStake : kLowStake;
    if (credits >= taken) {
        credits -= taken;
    }
    bet100->setVisible(!high);
    bet200->setVisible(high);
}

void InGame::resetLines() {
    iconi = "no elements";
    iconiLines.fill("no elements");
    for (auto* timers : {&tlimog, &tlimogg}) {
        for (const auto& timer : *timers) {
            if (timer) {
                timer->stop();
            }
        }
    }
    makeSecondPassTimers(2, 5);
    makeFirstPassTimers();
    for (auto* family : {&boni, &loni, &koni, &soni, &oboni, &goni, &gggoni, &ggoni, &iboni}) {
        for (const auto& sprite : *family) {
            sprite->setVisible(false);
        }
    }
}

void InGame::startReels() {
    const auto& wheels = wheelmatrix->wheels();
    const double openings[] = {Y1, Z1, X1};
    for (std::size_t i = 0; i < 3; ++i) {
        auto& controls = static_cast<movingcontrols&>(*wheels[i]->rotation_handler);
        controls.SetIcons(scrollList(openings[i], kReelRuns[i]));
        controls.SetTransition(std::string(othertransisions::EASE_OUT_BACK), kTravelRows,
                               kReelRuns[i].seconds);
        controls.BeginRotation(0, 0, 0);
    }
    showCount(m_TextField, l);
    const double targets[] = {X1, Y1, Z1};
    for (std::size_t i = 0; i < 3; ++i) {
        auto& controls = static_cast<movingcontrols&>(*wheels[i]->rotation_handler);
        const auto p = std::int32_t(targets[i]);
        controls.setTarget(p, p + 1, p + 2);
        controls.gotAnswer();
    }
}

} // namespace screen
