// The real loop (App::run) on SDL's dummy driver, with input pushed from another thread at real
// times. Only lower bounds are strict (a delay is never cut short); the upper bounds are loose,
// the machine is shared.

#include "platform/app/App.h"
#include "platform/display/Image.h"
#include "platform/store/Store.h"
#include "platform/store/StoreFaults.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "platform/time/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using namespace platform;

double realMs() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// A rectangle that notes its x each time the renderer collects it, that is each frame the loop
// could draw.
class XProbe : public Quad {
public:
    explicit XProbe(std::vector<float>& seen) : Quad(10, 10), seen_(seen) {}

protected:
    void draw(Painter& painter, const Matrix& global, float alpha) const override {
        seen_.push_back(x());
        Quad::draw(painter, global, alpha);
    }

private:
    std::vector<float>& seen_;
};

struct PushedTouch {
    const char* name;
    double atMs;                // after the loop starts, inside its first long rest
    std::vector<Uint32> events; // pushed together
    TouchPhase starts;          // the phase whose handler starts the call and the tween
};

void PrintTo(const PushedTouch& c, std::ostream* os) {
    *os << c.name;
}

constexpr double kCallDelayMs = 300;
constexpr double kTweenSeconds = 1.0;
constexpr float kTweenDistance = 1000;

class AppLoop : public testing::TestWithParam<PushedTouch> {
protected:
    void SetUp() override { Clock::main().reset(); }
    // What the touch started refers to this test's locals.
    void TearDown() override { Clock::main().reset(); }
};

// On the settled screen the loop rests up to a second at a time; a touch inside such a rest is
// handled on the present clock, so what it starts runs from the touch on.
TEST_P(AppLoop, ATouchInARestIsHandledAtItsOwnTime) {
    const PushedTouch& c = GetParam();
    std::vector<float> seen;
    std::atomic<double> pushedAt{0};
    std::optional<double> handledAt, firedAt;
    std::size_t seenBeforeTween = 0;
    App app({"test", 1366, 930, false});
    ASSERT_TRUE(app.ready());
    auto probe = std::make_shared<XProbe>(seen);
    app.stage().addChild(probe);

    app.stage().addEventListener(events::TOUCH, [&](Event& e) {
        if (handledAt || !static_cast<TouchEvent&>(e).getTouch(&app.stage(), c.starts))
            return;
        handledAt = realMs();
        seenBeforeTween = seen.size();
        Clock::main().juggler().delayCall(
            [&] {
                firedAt = realMs();
                app.quit();
            },
            kCallDelayMs / 1000.0);
        Clock::main().juggler().tween([&] { return probe->x(); },
                                      [&](double v) { probe->setX(static_cast<float>(v)); },
                                      kTweenDistance, kTweenSeconds);
    });

    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread input([&] {
        std::this_thread::sleep_until(start + std::chrono::duration<double, std::milli>(c.atMs));
        pushedAt = realMs();
        for (Uint32 type : c.events) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = 300;
            event.button.y = 300;
            SDL_PushEvent(&event);
        }
        // Should the call never fire, the loop still ends.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    EXPECT_EQ(app.run(), 0);
    done = true;
    input.join();

    ASSERT_TRUE(handledAt) << "the touch was not handled";
    ASSERT_TRUE(firedAt) << "the delayed call did not fire";
    const double afterTouch = *firedAt - pushedAt.load();
    EXPECT_GE(afterTouch, kCallDelayMs - 1e-3) << "the call fired early";
    EXPECT_LT(afterTouch, kCallDelayMs + 1500);

    // The first frame that shows the tween moved is the first one drawn for it.
    const auto moved = std::find_if(seen.begin() + static_cast<std::ptrdiff_t>(seenBeforeTween),
                                    seen.end(), [](float x) { return x > 0; });
    ASSERT_NE(moved, seen.end()) << "the tween never showed";
    EXPECT_LT(*moved / kTweenDistance, 0.25f)
        << "the tween's first frame ran over time that passed before the touch";
}

INSTANTIATE_TEST_SUITE_P(
    , AppLoop,
    testing::Values(
        PushedTouch{"PressAfterARestOfSevenTenths", 700, {SDL_MOUSEBUTTONDOWN}, TouchPhase::Began},
        PushedTouch{"PressAndReleaseTogetherNearTheEndOfASecondsRest",
                    950,
                    {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP},
                    TouchPhase::Ended}),
    [](const auto& info) { return std::string(info.param.name); });

// The game saves on its deactivation and again whenever its counters settle, also while it is
// inactive. A quit that comes then is no new deactivation, yet it waits for the store's writer:
// what was saved is on disk in both copies before run() returns.
TEST(AppQuit, AQuitWhileInactiveWaitsForTheStoresWriter) {
    std::string folder = (std::filesystem::temp_directory_path() / "tarvelin-quit-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    ::setenv("TARVELIN_STORE_DIR", folder.c_str(), 1);
    Store::closeAll();
    Clock::main().reset();
    std::atomic<int> begun{0}, ended{0};
    storefaults::setHook([&](storefaults::Step step, const std::filesystem::path&) {
        if (step == storefaults::Step::SyncFile || step == storefaults::Step::SyncFolder) {
            ++begun;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ++ended;
        }
        return 0;
    });
    {
        App app({"test", 1366, 930, false});
        ASSERT_TRUE(app.ready());
        auto store = Store::open("tarvelinapp");
        bool inactive = false;
        app.stage().addEventListener(events::DEACTIVATE, [&](Event&) { inactive = true; });
        // On the loop's thread, once inactive: a save of settled counters, then the quit.
        auto settle = Timer::create(10);
        settle->addEventListener(events::TIMER, [&](Event&) {
            if (inactive) {
                settle->stop();
                store->set("credits", 900);
                store->flush();
                app.quit();
            }
        });
        settle->start();
        SDL_Event focusLost{};
        focusLost.type = SDL_WINDOWEVENT;
        focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&focusLost);
        EXPECT_EQ(app.run(), 0);
        EXPECT_GT(begun.load(), 0) << "the quit did not wait for the writer to start";
        EXPECT_EQ(ended.load(), begun.load()) << "the quit did not wait for the writer's syncs";
        Clock::main().reset();
    }
    storefaults::setHook({});
    Store::closeAll();
    EXPECT_EQ(Store::open("tarvelinapp")->get("credits"), 900);
    Store::closeAll();
    std::filesystem::remove_all(folder);
}

} // namespace
