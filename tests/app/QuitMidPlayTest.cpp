// The real game on the real loop (App::run on SDL's dummy driver), played by events that another
// thread pushes at real times: a quit or a focus loss in the middle of a spin leaves the next
// start what a kill there leaves, the counters before the spin; a spin that goes on after a
// focus loss saves its result as it settles.
#include "Game.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/store/Store.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "platform/time/Transitions.h"
#include "screen/MainScreenFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Values = std::map<std::string, std::int64_t>;
using Clock = std::chrono::steady_clock;

// The store folder of a killed child, which runs its test again from the start.
constexpr const char* kFolder = "TARVELIN_QUIT_TEST_DIR";
// Coins before START; the stake, 100, comes from them.
constexpr std::int64_t kCoins = 5000;
constexpr auto kIntoTheSpin = 500ms;
// Any wait for the game: its load on a loaded machine, a spin.
constexpr auto kDeadline = 60s;
// The child's exit when its reels had stopped before it could be killed.
constexpr int kStoppedFirst = 3;

bool reelsTurning(const screen::MainScreen& base) {
    for (const auto& reel : base.wheelmatrix->wheels()) {
        if (reel->state != screen::setimages::_STABLE_) {
            return true;
        }
    }
    return false;
}

void push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event event{};
    event.type = type;
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
}

// Waits until `done` holds or the deadline passes; returns whether it holds.
template <class Predicate> bool waitFor(Predicate done) {
    const auto end = Clock::now() + kDeadline;
    while (!done() && Clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

// The game in this process on a window of the dummy driver. What the loop's thread sees of the
// game (readiness, the reels, the deactivation) it reports through the atomics, which the input
// thread waits on; the game's own objects are touched on the loop's thread alone.
class LoopGame {
public:
    LoopGame() {
        platform::Clock::main().reset();
        platform::Transitions::resetToStock();
        platform::Audio::open();
        platform::Audio::setTimeSource([] { return platform::Clock::main().now(); });
        app_.stage().addChild(game_);
        // Added after the game: runs once both screens have saved.
        app_.stage().addEventListener(platform::events::DEACTIVATE, [this](platform::Event&) {
            turningAtDeactivation = reelsTurning(base());
            deactivated = true;
        });
        watch_->addEventListener(platform::events::TIMER, [this](platform::Event&) { look(); });
        watch_->start();
    }
    ~LoopGame() {
        platform::Clock::main().reset(); // timers and tweens point into the display list
        platform::Audio::stopAll();
    }

    bool ready() const { return app_.ready(); }
    screen::MainScreen& base() { return *game_->screenWelcome; }
    // Runs the loop, with `play` pushing its input from another thread, until the loop ends.
    int run(void (*play)(LoopGame&)) {
        std::thread input([&] {
            play(*this);
            // Whatever the play waited for in vain, the loop ends.
            if (!waitFor([&] { return ended.load(); })) {
                push(SDL_QUIT);
            }
        });
        const int code = app_.run();
        ended = true;
        input.join();
        return code;
    }

    // Waits for the base game at rest, then touches START; false when it never came to rest.
    bool touchStart() {
        if (!waitFor([&] { return atRest.load(); })) {
            return false;
        }
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = startX;
            event.button.y = startY;
            SDL_PushEvent(&event);
        }
        return true;
    }

    // Set on the loop's thread.
    std::atomic<bool> atRest{false}, spinning{false}, stopped{false}, deactivated{false};
    std::atomic<bool> turningAtDeactivation{false}, ended{false};
    std::atomic<int> startX{0}, startY{0};
    // On the loop's thread, after each look; null for none.
    void (*afterLook)(LoopGame&) = nullptr;

private:
    void look() {
        auto& b = base();
        if (!atRest && b.newsave && b.spin_btn && b.spin_btn->enabled() &&
            !b.background00->visible()) {
            // The window shows the stage at its own size: window and stage points agree.
            const auto box = b.spin_btn->boundsIn(nullptr);
            startX = int(box.x + box.width / 2);
            startY = int(box.y + box.height / 2);
            atRest = true;
        }
        if (atRest && b.wheelmatrix) {
            const bool turning = reelsTurning(b);
            stopped = stopped || (spinning && !turning);
            spinning = spinning || turning;
        }
        if (afterLook) {
            afterLook(*this);
        }
    }

    platform::App app_{{"test", int(screen::kStageWidth), int(screen::kStageHeight), false}};
    std::shared_ptr<Game> game_ = std::make_shared<Game>();
    std::shared_ptr<platform::Timer> watch_ = platform::Timer::create(10);
};

class QuitMidPlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* given = std::getenv(kFolder)) {
            folder_ = given;
        } else {
            std::string pattern = (fs::temp_directory_path() / "tarvelin-quit-XXXXXX").string();
            ASSERT_TRUE(::mkdtemp(pattern.data()));
            folder_ = pattern;
        }
        basegame::writeStore(folder_, 0, kCoins, 10000);
        // Spin 1 leaves the holds to the player: it pays nothing.
        resetBLACKBOX(
            basegame::seedFor(basegame::play(Stake::STAKE_BASE_100, basegame::holdsPhase)));
    }
    void TearDown() override {
        platform::Store::closeAll();
        fs::remove_all(folder_);
        unsetenv(kFolder);
    }

    // The store before START, and the focus loss or quit counted once.
    static Values beforeStart() {
        return {{"age", 1}, {"credits", 0}, {"l", kCoins}, {"highs", 10000}};
    }

    fs::path folder_;
};

TEST_F(QuitMidPlay, AQuitHalfASecondAfterStartKeepsTheCoinsOfBeforeIt) {
    {
        LoopGame game;
        ASSERT_TRUE(game.ready());
        EXPECT_EQ(game.run([](LoopGame& g) {
            if (g.touchStart()) {
                std::this_thread::sleep_for(kIntoTheSpin);
                push(SDL_QUIT);
            }
        }),
                  0);
        ASSERT_TRUE(game.atRest) << "the base game never came to rest";
        ASSERT_TRUE(game.deactivated);
        ASSERT_TRUE(game.turningAtDeactivation) << "the quit came after the reels stopped";
        EXPECT_EQ(game.base().l, kCoins - 100) << "START took the stake";
    }
    EXPECT_EQ(basegame::nextStart(), beforeStart());
}

TEST_F(QuitMidPlay, AKillAfterAFocusLossInTheMiddleOfASpinKeepsTheCoinsOfBeforeIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv(kFolder, folder_.c_str(), 1);
    EXPECT_EXIT(
        {
            LoopGame game;
            // Once the focus loss has saved and synced, the loop goes on: the next look kills.
            game.afterLook = [](LoopGame& g) {
                if (g.deactivated) {
                    if (g.stopped || !g.turningAtDeactivation) {
                        std::_Exit(kStoppedFirst);
                    }
                    std::raise(SIGKILL);
                }
            };
            game.run([](LoopGame& g) {
                if (g.touchStart()) {
                    std::this_thread::sleep_for(kIntoTheSpin);
                    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
                }
            });
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(basegame::nextStart(), beforeStart());
}

TEST_F(QuitMidPlay, ASpinThatStopsAfterAFocusLossSavesItsResult) {
    Values settled;
    {
        LoopGame game;
        ASSERT_TRUE(game.ready());
        EXPECT_EQ(game.run([](LoopGame& g) {
            if (!g.touchStart()) {
                return;
            }
            std::this_thread::sleep_for(kIntoTheSpin);
            push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
            // A quit while inactive: no second save of its own.
            if (waitFor([&] { return g.stopped.load(); })) {
                push(SDL_QUIT);
            }
        }),
                  0);
        ASSERT_TRUE(game.turningAtDeactivation) << "the focus loss came after the reels stopped";
        ASSERT_TRUE(game.stopped);
        const auto& b = game.base();
        settled = {
            {"age", 1}, {"credits", b.credits}, {"l", std::int64_t(b.l)}, {"highs", b.highs}};
        EXPECT_EQ(settled.at("l"), kCoins - 100);
    }
    EXPECT_EQ(basegame::nextStart(), settled);
}

} // namespace
