/*
 * Routes pointer input to display objects and passes clock frames down the tree. A press or hover
 * is hit-tested afresh, while the later phases of a touch follow the target stored under its id,
 * which claimTouch can replace. Records are updated before listeners run, so a listener may call
 * back into the stage and find the current state.
 */
#include "platform/display/Stage.h"

#include "platform/time/Clock.h"

namespace platform {

// The target comes back null if the object has been destroyed since.
Touch Stage::Record::withTarget() const {
    Touch t = touch;
    t.target = target.lock();
    return t;
}

Stage::Record Stage::record(Touch touch) {
    Record r{touch, touch.target};
    // A strong pointer kept here could make the stage own itself, and it would then never be
    // freed.
    r.touch.target.reset();
    return r;
}

void Stage::injectTouch(int id, TouchPhase phase, float stageX, float stageY) {
    if (phase == TouchPhase::Hover || phase == TouchPhase::Began) {
        DisplayObject* hit = findTarget({stageX, stageY}, Matrix{}, projection());
        // A point that hits nothing belongs to the stage itself.
        const DisplayObjectPtr target = hit ? hit->self() : self();
        if (phase == TouchPhase::Hover) {
            hoverAt(id, stageX, stageY, target);
            return;
        }
        // A press ends the hover of the same pointer.
        if (auto h = hovers_.find(id); h != hovers_.end()) {
            Touch left = h->second.withTarget();
            hovers_.erase(h);
            if (left.target != target) {
                const DisplayObjectPtr old = left.target;
                // The old object gets a hover that names the new target, which is how it learns
                // that the pointer has left.
                left.target = target;
                dispatchTouch(left, old);
            }
        }
        const Touch t{id, phase, stageX, stageY, stageX, stageY, target};
        // Stored before the dispatch, so a listener for the press can already claim the touch.
        touches_[id] = record(t);
        dispatchTouch(t, target);
        return;
    }
    auto it = touches_.find(id);
    if (it == touches_.end())
        return;
    Touch t = it->second.withTarget();
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = stageX;
    t.globalY = stageY;
    t.phase = phase;
    // An ended touch is forgotten before its listeners run, so numActiveTouches no longer counts
    // it there.
    if (phase == TouchPhase::Ended)
        touches_.erase(it);
    else
        it->second = record(t);
    dispatchTouch(t, t.target);
}

void Stage::tap(float stageX, float stageY) {
    injectTouch(0, TouchPhase::Began, stageX, stageY);
    injectTouch(0, TouchPhase::Ended, stageX, stageY);
}

void Stage::drag(float fromX, float fromY, float toX, float toY, int steps) {
    injectTouch(0, TouchPhase::Began, fromX, fromY);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps from 0 to 100 the moves land on 25, 50, 75 and 100, and the touch then ends
        // at 100.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        injectTouch(0, TouchPhase::Moved, fromX + (toX - fromX) * f, fromY + (toY - fromY) * f);
    }
    injectTouch(0, TouchPhase::Ended, toX, toY);
}

void Stage::claimTouch(int id, const DisplayObjectPtr& owner) {
    auto it = touches_.find(id);
    if (it == touches_.end() || !owner)
        return;
    Touch t = it->second.withTarget();
    const DisplayObjectPtr old = t.target;
    if (old == owner)
        return;
    t.target = owner;
    it->second = record(t);
    // Phase and position are unchanged; for the old object getTouch now finds nothing, unless the
    // new owner lies inside it.
    dispatchTouch(t, old);
}

void Stage::advanceFrame(double passedSeconds) {
    EnterFrameEvent event{passedSeconds};
    broadcastTo(*this, event);
}

int Stage::attachToClock(Clock& clock) {
    // The hooks hold the stage weakly, so being attached to a clock does not keep it alive.
    std::weak_ptr<DisplayObject> weak = self();
    auto stageOf = [weak] { return std::static_pointer_cast<Stage>(weak.lock()); };
    return clock.addFrameHook(
        [stageOf](double step) {
            if (auto stage = stageOf())
                stage->advanceFrame(step);
        },
        [stageOf] {
            const auto stage = stageOf();
            return stage && stage->wantsEnterFrame();
        });
}

namespace {
bool listensForFrames(const DisplayObject& object) {
    if (object.hasEventListener(events::ENTER_FRAME))
        return true;
    if (const auto* sprite = dynamic_cast<const Sprite*>(&object))
        for (const auto& child : sprite->children())
            if (listensForFrames(*child))
                return true;
    return false;
}
} // namespace

bool Stage::wantsEnterFrame() const {
    return listensForFrames(*this);
}

void Stage::dispatchTouch(const Touch& touch, const DisplayObjectPtr& to) {
    if (!to)
        return;
    // Holds the object through its listeners, even if one of them resets the pointer that `to`
    // refers to.
    const DisplayObjectPtr keep = to;
    TouchEvent event{{touch}};
    keep->dispatchEvent(event);
}

void Stage::hoverAt(int id, float stageX, float stageY, const DisplayObjectPtr& target) {
    Touch t{id, TouchPhase::Hover, stageX, stageY, stageX, stageY, target};
    DisplayObjectPtr old;
    if (auto h = hovers_.find(id); h != hovers_.end()) {
        // Null when the object hovered before is gone; then only the new target is told.
        old = h->second.target.lock();
        t.previousGlobalX = h->second.touch.globalX;
        t.previousGlobalY = h->second.touch.globalY;
    }
    hovers_[id] = record(t);
    if (old && old != target)
        dispatchTouch(t, old);
    dispatchTouch(t, target);
}

} // namespace platform
