/*
 * Exercises the tree of display objects: child order, moving between parents, stage and frame
 * events, size and masks, and conversion of points between local and global space. Most tests
 * build a small tree under a fresh stage, change it, then compare the order of children or a log
 * filled by listeners. The test of wanted frames also ties a stage to the main clock, which is
 * shared by the whole process and so is reset before and after.
 */
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;

StagePtr makeStage() {
    return std::make_shared<Stage>(1366, 930);
}

// The order goes from a, b, c to b, c, a when a is added again, back to a, b, c through
// addChildAt, and to c, a, b through setChildIndex. Adding a child its parent already holds never
// makes a second entry, and an index out of range gives nullptr instead of throwing.
TEST(DisplayList, AddingAChildAgainMovesItToTheTop) {
    auto parent = std::make_shared<Sprite>();
    auto a = parent->addChild(std::make_shared<Quad>(10, 10));
    auto b = parent->addChild(std::make_shared<Quad>(10, 10));
    auto c = parent->addChild(std::make_shared<Quad>(10, 10));
    parent->addChild(a);
    EXPECT_EQ(parent->numChildren(), 3);
    EXPECT_EQ(parent->childAt(0), b);
    EXPECT_EQ(parent->childAt(2), a);
    parent->addChildAt(a, 0);
    EXPECT_EQ(parent->childIndex(a.get()), 0);
    parent->setChildIndex(c.get(), 0);
    EXPECT_EQ(parent->childAt(0), c);
    EXPECT_EQ(parent->childAt(5), nullptr);
    EXPECT_EQ(parent->removeChildAt(9), nullptr);
}

TEST(DisplayList, AChildOfAnotherContainerIsMoved) {
    auto stage = makeStage();
    auto first = stage->addChild(std::make_shared<Sprite>());
    auto second = stage->addChild(std::make_shared<Sprite>());
    auto child = first->addChild(std::make_shared<Quad>(5, 5));
    child->setName("moved");
    std::vector<std::string> log;
    child->addEventListener(events::REMOVED_FROM_STAGE, [&](Event&) { log.push_back("removed"); });
    child->addEventListener(events::ADDED_TO_STAGE, [&](Event&) { log.push_back("added"); });
    // Both containers are on the same stage, yet the move still counts as leaving and entering it,
    // so listeners hear a removal first and then an addition.
    second->addChild(child);
    EXPECT_EQ(first->numChildren(), 0);
    EXPECT_EQ(child->parent(), second.get());
    EXPECT_EQ(second->childByName("moved"), child);
    EXPECT_EQ(log, (std::vector<std::string>{"removed", "added"}));
    // A stage cannot become a child, least of all of a container that it holds itself, which would
    // close a loop in the tree.
    EXPECT_THROW(child->parent()->addChild(stage), std::invalid_argument);
}

TEST(DisplayList, AddedAndRemovedReachEveryDescendantOnlyOnTheStage) {
    auto stage = makeStage();
    auto outer = std::make_shared<Sprite>();
    auto inner = outer->addChild(std::make_shared<Sprite>());
    auto leaf = inner->addChild(std::make_shared<Quad>(1, 1));
    std::vector<std::string> log;
    for (auto [o, n] : {std::pair<DisplayObject*, const char*>{outer.get(), "outer"},
                        {inner.get(), "inner"},
                        {leaf.get(), "leaf"}}) {
        // The init capture n = n is needed because a structured binding cannot be captured
        // directly in C++17. It also gives each closure its own copy, as the loop variables are
        // gone when the listeners run.
        o->addEventListener(events::ADDED_TO_STAGE,
                            [&log, n = n](Event&) { log.push_back(std::string("+") + n); });
        o->addEventListener(events::REMOVED_FROM_STAGE, [&log, n = n, o = o](Event&) {
            // Asking for the stage inside the listener records whether the object was still
            // attached at that moment.
            log.push_back(std::string("-") + n + (o->stage() ? "@stage" : ""));
        });
    }
    auto loose = std::make_shared<Sprite>();
    loose->addChild(outer); // not on a stage: nothing
    EXPECT_TRUE(log.empty());
    stage->addChild(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"+outer", "+inner", "+leaf"}));
    log.clear();
    outer->removeFromParent();
    // Removal is announced while the objects can still reach the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"-outer@stage", "-inner@stage", "-leaf@stage"}));
    EXPECT_EQ(leaf->stage(), nullptr);
}

TEST(DisplayList, RemovingDuringAnEventKeepsTheObjectAlive) {
    auto stage = makeStage();
    std::weak_ptr<DisplayObject> watch;
    int calls = 0;
    {
        auto q = stage->addChild(std::make_shared<Quad>(1, 1));
        watch = q;
        // The closure takes a raw pointer because the quad owns its listeners: a shared pointer
        // here would make the quad own itself, and watch would never expire.
        q->addEventListener(events::ENTER_FRAME, [&calls, raw = q.get()](Event&) {
            raw->removeFromParent();
            ++calls;
            EXPECT_EQ(raw->name(), ""); // still alive while its listeners run
        });
    }
    stage->advanceFrame(0.016);
    EXPECT_EQ(calls, 1);
    // The dispatch may hold the quad while its listeners run, but must let go of it once the frame
    // is over.
    EXPECT_TRUE(watch.expired());
}

TEST(DisplayList, EnterFrameReachesListenersOnTheStageOnly) {
    auto stage = makeStage();
    auto onStage = stage->addChild(std::make_shared<Sprite>());
    auto nested = onStage->addChild(std::make_shared<Quad>(1, 1));
    auto offStage = std::make_shared<Quad>(1, 1);
    double seen = 0;
    int count = 0;
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(nested.get()), static_cast<DisplayObject*>(offStage.get())})
        o->addEventListener(events::ENTER_FRAME, [&](Event& e) {
            // The cast relies on the stage sending an EnterFrameEvent, and not a plain Event,
            // under this name.
            seen = static_cast<EnterFrameEvent&>(e).passedTime();
            ++count;
        });
    stage->advanceFrame(0.25);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(seen, 0.25);
}

TEST(DisplayList, AStageWantsFramesOnlyWhileSomethingOnItListensForThem) {
    Clock::main().reset();
    auto stage = makeStage();
    stage->attachToClock(Clock::main());
    auto nested =
        stage->addChild(std::make_shared<Sprite>())->addChild(std::make_shared<Quad>(1, 1));
    auto offStage = std::make_shared<Quad>(1, 1);
    // A listener on an object that is not on the stage must not make the stage ask for frames.
    offStage->addEventListener(events::ENTER_FRAME, [](Event&) {});
    EXPECT_EQ(Clock::main().nextDue(), NEVER_DUE);
    nested->addEventListener(events::ENTER_FRAME, [](Event&) {});
    // With a listener on the stage a frame is due at once, so the due time equals the current
    // time. Removing the listening object takes the demand away again, although its listener is
    // still registered.
    EXPECT_EQ(Clock::main().nextDue(), Clock::main().now());
    nested->removeFromParent();
    EXPECT_EQ(Clock::main().nextDue(), NEVER_DUE);
    Clock::main().reset();
}

TEST(DisplayList, SizeSettersScaleAndMasksClipBounds) {
    auto outer = std::make_shared<Sprite>();
    auto q = outer->addChild(std::make_shared<Quad>(40, 20));
    // Width and height are set through the scale: 100 / 40 = 2.5 and 10 / 20 = 0.5.
    q->setWidth(100);
    q->setHeight(10);
    EXPECT_FLOAT_EQ(q->scaleX(), 2.5f);
    EXPECT_FLOAT_EQ(q->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(q->width(), 100);
    q->setPosition(10, 5);
    EXPECT_EQ(outer->bounds(), (Rect{10, 5, 100, 10}));
    // The mask is in the container's own coordinates. The quad covers x 10..110 and y 5..15; cut
    // at x = 50 it keeps a width of 40 and its full height of 10.
    outer->setMask(Rect{0, 0, 50, 50});
    EXPECT_EQ(outer->bounds(), (Rect{10, 5, 40, 10}));
}

// The global point is given relative to the holder; the test adds the holder's own offset of (1,
// 1).
struct PlacementCase {
    float x, y, pivotX, pivotY, scale, rotation;
    Point local, global;
};

TEST(DisplayList, LocalAndGlobalPointsRoundTrip) {
    const PlacementCase cases[] = {
        {10, 20, 0, 0, 1, 0, {0, 0}, {10, 20}},
        {10, 20, 5, 5, 2, 0, {5, 5}, {10, 20}},
        {100, 100, 0, 0, 1, 3.14159265f / 2, {10, 0}, {100, 110}},
    };
    // A local point has the pivot taken off, is scaled and turned, and then moved by the position.
    // In the second row (5, 5) is the pivot itself, so it lands on (10, 20) whatever the scale; in
    // the third a quarter turn takes (10, 0) to (0, 10), which gives (100, 110).
    for (const auto& c : cases) {
        auto stage = makeStage();
        auto holder = stage->addChild(std::make_shared<Sprite>());
        // The offset makes sure that the parent's placement takes part in both conversions, not
        // just the quad's own.
        holder->setPosition(1, 1);
        auto q = holder->addChild(std::make_shared<Quad>(20, 20));
        q->setPosition(c.x, c.y);
        q->setPivotX(c.pivotX);
        q->setPivotY(c.pivotY);
        q->setScale(c.scale);
        q->setRotation(c.rotation);
        const Point g = q->localToGlobal(c.local);
        EXPECT_NEAR(g.x, c.global.x + 1, 1e-3);
        EXPECT_NEAR(g.y, c.global.y + 1, 1e-3);
        const Point back = q->globalToLocal(g);
        EXPECT_NEAR(back.x, c.local.x, 1e-3);
        EXPECT_NEAR(back.y, c.local.y, 1e-3);
    }
}

} // namespace
