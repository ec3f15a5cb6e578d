// What the app draws while the top game waits above the stage: its win-line show goes on there,
// out of sight, and makes no frame; the slide that brings it back draws every step.
#include "InGameTestSupport.h"

#include "platform/render/Renderer.h"

#include <functional>
#include <memory>

namespace {

using namespace ingametest;

class OffStageFramesTest : public TopGameTest {
protected:
    // Frames drawn, as the app's loop draws them (only those that show something new), over
    // `ms` of frames; `each` runs after every frame.
    int framesDrawnOver(
        double ms, const std::function<void()>& each = [] {}) {
        int drawn = 0;
        for (double t = 0; t < ms; t += kFrameMs) {
            h.advance(kFrameMs);
            drawn += renderer->renderIfChanged(h.stage()) ? 1 : 0;
            each();
        }
        return drawn;
    }

    std::unique_ptr<platform::Renderer> renderer = platform::Renderer::createSoftware(1366, 930);
};

TEST_F(OffStageFramesTest, TheShowAboveTheStageDrawsNothingAndTheSlideBackDrawsEveryStep) {
    ASSERT_TRUE(renderer);
    enter(1000);
    script.push_back(record({{"345", "bell"}, {"012", "cherry"}}));
    spinToStop();
    untilControlsBack();
    h.tap(*top.rnfi); // collect during the second pass
    h.advance(1000);  // both slides, the exit cue and the base game's return
    ASSERT_EQ(top.y(), -930);
    ASSERT_EQ(h.base().y(), 0);
    renderer->renderIfChanged(h.stage());

    // Four seconds of bells and then cherries shown and hidden, one stage height up.
    bool shown = false;
    bool hidden = false;
    const int drawnAway = framesDrawnOver(12000, [&] {
        const bool bells = top.gggoni[4]->visible();
        shown = shown || bells;
        hidden = hidden || (shown && !bells);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(drawnAway, 0);

    // Back by "27 LINEE": the top game slides in at once and every step of it shows.
    screenchange::NavigationEvent::send(h.base(), "play2");
    int steps = 0;
    const int drawnSliding = framesDrawnOver(500, [&] { steps += top.y() < 0 ? 1 : 0; });
    EXPECT_GE(drawnSliding, steps);
    EXPECT_GT(steps, 20);
}

} // namespace
