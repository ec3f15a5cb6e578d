/*
 * Checks which object receives a touch and which one receives the phases that follow. Scene
 * listens on the stage, where touch events arrive by bubbling, and notes the target of each Began;
 * tapAt() sends a tap and returns that target. Objects added later lie above earlier ones, so the
 * order in which a test builds its quads decides the expected answer.
 */
#include "platform/display/Image.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct Scene {
    StagePtr stage = std::make_shared<Stage>(1366, 930);
    DisplayObject* touched = nullptr;

    Scene() {
        stage->addEventListener(events::TOUCH, [this](Event& e) {
            if (const Touch* t =
                    static_cast<TouchEvent&>(e).getTouch(stage.get(), TouchPhase::Began))
                touched = t->target.get();
        });
    }
    std::shared_ptr<Quad> quad(float x, float y, float w, float h, Sprite* into = nullptr) {
        auto q = std::make_shared<Quad>(w, h);
        q->setPosition(x, y);
        (into ? into : stage.get())->addChild(q);
        return q;
    }
    DisplayObject* tapAt(float x, float y) {
        // Clearing the old target first means that a tap which reaches nothing returns nullptr and
        // not the previous answer.
        touched = nullptr;
        stage->tap(x, y);
        return touched;
    }
};

// The quads overlap in 50..100 on both axes, so (60, 60) is contested while (10, 10) belongs to
// the lower one alone. Visibility and touchability each take an object out of the search; alpha
// does not.
TEST(TouchRouting, TopmostShownTouchableObjectTakesTheTouchWhateverItsAlpha) {
    Scene s;
    auto below = s.quad(0, 0, 100, 100);
    auto above = s.quad(50, 50, 100, 100);
    EXPECT_EQ(s.tapAt(60, 60), above.get());
    EXPECT_EQ(s.tapAt(10, 10), below.get());
    above->setAlpha(0); // a transparent control still takes touches
    EXPECT_EQ(s.tapAt(60, 60), above.get());
    above->setVisible(false);
    EXPECT_EQ(s.tapAt(60, 60), below.get());
    above->setVisible(true);
    above->setTouchable(false);
    EXPECT_EQ(s.tapAt(60, 60), below.get());
    EXPECT_EQ(s.tapAt(500, 500), s.stage.get()); // nothing there: the stage itself
}

TEST(TouchRouting, PictureOverControlsSwallowsTheirTouches) {
    Scene s;
    auto control = s.quad(10, 10, 50, 50);
    auto cover = std::make_shared<Image>(Texture::solid(1366, 930, 0xFF000000));
    s.stage->addChild(cover);
    EXPECT_EQ(s.tapAt(20, 20), cover.get());
    s.stage->addChild(control); // added again: back on top
    EXPECT_EQ(s.tapAt(20, 20), control.get());
}

TEST(TouchRouting, HiddenOrNonTouchableContainersHideTheirChildren) {
    Scene s;
    auto below = s.quad(0, 0, 100, 100);
    auto group = s.stage->addChild(std::make_shared<Sprite>());
    auto inner = group->addChild(std::make_shared<Sprite>());
    // The child covers the same area as the quad below, so the result of each tap shows whether
    // the search entered the group.
    auto child = s.quad(0, 0, 100, 100, inner.get());
    EXPECT_EQ(s.tapAt(5, 5), child.get());
    group->setVisible(false);
    EXPECT_EQ(s.tapAt(5, 5), below.get());
    group->setVisible(true);
    group->setTouchable(false);
    EXPECT_EQ(s.tapAt(5, 5), below.get());
    group->setTouchable(true);
    // A mask limits touches as well as drawing: (70, 70) is inside the child but outside the 50 x
    // 50 mask, so the touch falls through.
    inner->setMask(Rect{0, 0, 50, 50});
    EXPECT_EQ(s.tapAt(5, 5), child.get());
    EXPECT_EQ(s.tapAt(70, 70), below.get()); // outside the mask
}

TEST(TouchRouting, LaterPhasesGoToTheTargetTheTouchBeganOn) {
    Scene s;
    auto a = s.quad(0, 0, 100, 100);
    // This quad lies under the later points, so it would receive them if every phase were routed
    // by position.
    auto b = s.quad(200, 0, 100, 100);
    std::vector<std::pair<TouchPhase, Point>> seenByA;
    a->addEventListener(events::TOUCH, [&](Event& e) {
        for (const auto& t : static_cast<TouchEvent&>(e).touches())
            seenByA.push_back({t.phase, {t.globalX, t.globalY}});
    });
    s.stage->injectTouch(3, TouchPhase::Began, 10, 10);
    s.stage->injectTouch(3, TouchPhase::Moved, 250, 10);
    s.stage->injectTouch(3, TouchPhase::Ended, 250, 20);
    // The touch with id 3 ended on the line before, so this move has no target to go to, even
    // though it is over the first quad again.
    s.stage->injectTouch(3, TouchPhase::Moved, 10, 10); // touch over: ignored
    ASSERT_EQ(seenByA.size(), 3u);
    EXPECT_EQ(seenByA[1].first, TouchPhase::Moved);
    EXPECT_EQ(seenByA[2].first, TouchPhase::Ended);
    EXPECT_EQ(seenByA[2].second, (Point{250, 20}));
    EXPECT_EQ(s.stage->numActiveTouches(), 0);
}

TEST(TouchRouting, HoverTellsTheObjectLeftBehind) {
    Scene s;
    auto a = s.quad(0, 0, 100, 100);
    s.quad(200, 0, 100, 100);
    std::vector<bool> hoveredA;
    a->addEventListener(events::TOUCH, [&](Event& e) {
        // The third hover is over the other quad, yet the first still gets an event. In that event
        // getTouch() finds no touch on it, and this is how an object learns that the pointer has
        // left.
        hoveredA.push_back(static_cast<TouchEvent&>(e).getTouch(a.get()) != nullptr);
    });
    s.stage->injectTouch(0, TouchPhase::Hover, 10, 10);
    s.stage->injectTouch(0, TouchPhase::Hover, 20, 10);
    s.stage->injectTouch(0, TouchPhase::Hover, 250, 10);
    EXPECT_EQ(hoveredA, (std::vector<bool>{true, true, false}));
}

} // namespace
