/*
 * Feeds hand-made SDL events to an App, or starts it with chosen environment variables, and checks
 * what its stage, renderer and exit code make of them. Events go straight to handleEvent, so most
 * checks need no running loop; run() is called where it is expected to return at once, either
 * after quit() or because no display was found.
 */
#include "platform/app/App.h"
#include "platform/display/Image.h"
#include "platform/time/Clock.h"

#include "../support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Runs with SDL's dummy video driver: a window without a screen.
TEST(App, QuittingDeactivatesOnceAndEndsTheLoop) {
    // The main clock is shared by the whole process, so anything an earlier test left on it is
    // dropped first.
    Clock::main().reset();
    App app({"test", 1366, 930, false});
    ASSERT_TRUE(app.ready());
    std::vector<std::string> log;
    for (auto type : {events::ACTIVATE, events::DEACTIVATE})
        app.stage().addEventListener(type, [&log](Event& e) { log.push_back(e.type()); });
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    app.handleEvent(lost);
    lost.window.event = SDL_WINDOWEVENT_MINIMIZED;
    app.handleEvent(lost); // already inactive: no second deactivation
    lost.window.event = SDL_WINDOWEVENT_RESTORED;
    app.handleEvent(lost);
    // Quitting before run() means the loop has to end by itself. The app is active again by now,
    // which is why a second "deactivate" closes the log.
    app.quit();
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate", "deactivate"}));
}

TEST(App, ResizingStretchesTheStageAndMouseInputFollows) {
    Clock::main().reset();
    App app({"test", 1366, 930, false});
    ASSERT_TRUE(app.ready());
    std::vector<std::pair<int, int>> resizes;
    app.stage().addEventListener(events::RESIZE, [&](Event& e) {
        auto& r = static_cast<ResizeEvent&>(e);
        resizes.push_back({r.width(), r.height()});
    });
    SDL_SetWindowSize(app.window(), 683, 930); // half as wide, as high
    // Resizing the window only queues events; they take effect on the app when drained and passed
    // on here.
    SDL_Event event;
    while (SDL_PollEvent(&event))
        app.handleEvent(event);
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes.back(), (std::pair<int, int>{683, 930}));
    EXPECT_EQ(app.renderer().outputWidth(), 683);

    std::vector<Point> began;
    app.stage().addEventListener(events::TOUCH, [&](Event& e) {
        if (auto* t = static_cast<TouchEvent&>(e).getTouch(&app.stage(), TouchPhase::Began))
            began.push_back({t->globalX, t->globalY});
    });
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 100;
    app.handleEvent(press);
    ASSERT_EQ(began.size(), 1u);
    // The window is half the stage's 1366 in width, so x = 100 in the window is 200 on the stage;
    // the height is unchanged, so y stays 100.
    EXPECT_FLOAT_EQ(began[0].x, 200);
    EXPECT_FLOAT_EQ(began[0].y, 100);
}

TEST(App, WithoutADisplayItSaysSoAndRunFails) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied because the setenv below may invalidate the pointer from getenv. Afterwards `old`
    // only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    // Starts before the App is built, so a message from its constructor is caught as well as one
    // from run().
    testing::internal::CaptureStderr();
    int code = 0;
    {
        App app({"test"});
        EXPECT_FALSE(app.ready());
        app.stage().addChild(std::make_shared<Quad>(10, 10)); // the stage still works
        app.renderer().render(app.stage());
        code = app.run();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
}

TEST(App, WithoutADisplayTheDriversThatShowNothingCountOnlyWhenAskedFor) {
    fixtures::ScopedEnv noX{"DISPLAY", std::nullopt};
    fixtures::ScopedEnv noWayland{"WAYLAND_DISPLAY", std::nullopt};
    const struct {
        std::optional<std::string> asked;
        bool ready;
    } cases[] = {{std::nullopt, false}, {"", false}, {"dummy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.value_or("(not set)"));
        fixtures::ScopedEnv driver{"SDL_VIDEODRIVER", c.asked};
        testing::internal::CaptureStderr();
        // A value that run() is not expected to return, so the check for 1 below cannot pass by
        // accident.
        int code = -1;
        std::string taken;
        {
            App app({"test", 1366, 930, false});
            // Read while the app is alive, as SDL names a driver only while video is initialised
            // and returns null otherwise.
            taken = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
            if (app.ready() && !c.ready && taken != "offscreen" && taken != "dummy") {
                // Ends the capture before the skip leaves the function; GoogleTest allows only one
                // stderr capture at a time, so an open one would break the next test that starts
                // its own.
                testing::internal::GetCapturedStderr();
                GTEST_SKIP() << "this machine has a display without X11 or Wayland: " << taken;
            }
            EXPECT_EQ(app.ready(), c.ready) << taken;
            // A ready app would stay in its loop, as nothing here asks it to quit.
            if (!c.ready) {
                code = app.run();
            }
        }
        const std::string err = testing::internal::GetCapturedStderr();
        if (!c.ready) {
            EXPECT_EQ(code, 1);
            EXPECT_NE(err.find("no display"), std::string::npos) << err;
        }
    }
}

} // namespace
