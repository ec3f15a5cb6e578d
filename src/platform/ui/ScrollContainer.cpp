/*
 * Keeps one clamped horizontal offset that finger drags and page scrolls both move, announcing
 * each change with a scroll event. A timed page request is parked until a frame hook on the main
 * clock applies the latest one, which starts a tween. A drag stops that tween once the finger has
 * moved far enough, and page requests made during the drag wait for the lift. Drag, tween and
 * immediate jump all write through setHorizontalScrollPosition, so the clamp holds for each of
 * them.
 */
#include "platform/ui/ScrollContainer.h"

#include "platform/display/Stage.h"
#include "platform/time/Clock.h"
#include "platform/time/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

ScrollContainer::ScrollContainer(float viewportWidth, float viewportHeight)
    : viewportWidth_(viewportWidth), viewportHeight_(viewportHeight) {
    resizeMask();
    addEventListener(events::TOUCH, this, &ScrollContainer::onTouch);
}

ScrollContainer::~ScrollContainer() {
    stopScroll();
    if (!requestHookAlive_.expired())
        Clock::main().removeFrameHook(requestHook_);
}

void ScrollContainer::setHorizontalScrollPosition(float position) {
    position = std::clamp(position, 0.0f, maxHorizontalScrollPosition());
    if (position == scrollX_)
        return;
    // Stored before the event goes out, so listeners already read the new position.
    scrollX_ = position;
    dispatchEventWith(events::SCROLL);
}

float ScrollContainer::maxHorizontalScrollPosition() const {
    // Starting at 0 makes an empty container unscrollable. With a rightmost edge of 900 and a
    // viewport of 300 the result is 600.
    float right = 0;
    for (const auto& child : children())
        right = std::max(right, child->bounds().right());
    return std::max(0.0f, right - viewportWidth_);
}

void ScrollContainer::scrollToPageIndex(int page, double seconds) {
    if (dragging_) {
        pendingPage_ = page;
        pendingSeconds_ = seconds;
        return;
    }
    // The negated test sends NaN down the immediate path too. Clearing requestedPage_ keeps an
    // earlier timed request from overriding this one when its hook runs.
    if (!(seconds > 0)) {
        requestedPage_.reset();
        scrollToPage(page, seconds);
        return;
    }
    requestedPage_ = page;
    requestedSeconds_ = seconds;
    if (requestHookAlive_.expired()) { // none registered, or dropped by a clock reset
        // The hook's closure owns this token and the container only watches it, so
        // requestHookAlive_ expires once the clock has let go of the closure.
        auto alive = std::make_shared<char>();
        requestHookAlive_ = alive;
        std::weak_ptr<DisplayObject> weak = self();
        requestHook_ = Clock::main().addFrameHook([weak, alive](double) {
            if (auto c = std::static_pointer_cast<ScrollContainer>(weak.lock()))
                c->applyRequest();
        });
    }
}

void ScrollContainer::applyRequest() {
    Clock::main().removeFrameHook(std::exchange(requestHook_, 0));
    if (const auto page = std::exchange(requestedPage_, std::nullopt))
        scrollToPage(*page, requestedSeconds_);
}

void ScrollContainer::scrollToPage(int page, double seconds) {
    const float target =
        std::clamp(static_cast<float>(page) * pageWidth(), 0.0f, maxHorizontalScrollPosition());
    // During a scroll the destination is compared, not the moving position; otherwise repeating
    // the same request would restart the easing.
    if (isScrolling() ? target == tweenTarget_ : target == scrollX_)
        return;
    startScroll(target, seconds);
}

bool ScrollContainer::isScrolling() const {
    // A finished tween stays in tween_ until the next stopScroll, so the pointer alone does not
    // prove movement.
    return tween_ && !tween_->isComplete();
}

void ScrollContainer::startScroll(float target, double seconds) {
    stopScroll();
    if (!(seconds > 0)) {
        setHorizontalScrollPosition(target);
        return;
    }
    // The tween holds the container weakly: a container dropped mid-scroll just stops moving.
    std::weak_ptr<DisplayObject> weak = self();
    auto get = [weak]() -> double {
        auto c = std::static_pointer_cast<ScrollContainer>(weak.lock());
        return c ? c->scrollX_ : 0.0;
    };
    auto set = [weak](double v) {
        if (auto c = std::static_pointer_cast<ScrollContainer>(weak.lock()))
            c->setHorizontalScrollPosition(static_cast<float>(v));
    };
    tweenTarget_ = target;
    tween_ = Clock::main().juggler().tween(get, set, target, seconds, "easeOut");
}

void ScrollContainer::stopScroll() {
    if (tween_)
        Clock::main().juggler().remove(tween_.get());
    tween_.reset();
}

void ScrollContainer::setWidth(float v) {
    // A width of 400 at scale 2 gives a viewport of 200; a zero scale skips the division.
    viewportWidth_ = scaleX() != 0 ? v / scaleX() : v;
    resizeMask();
    // A wider viewport lowers the maximum, so the old position is clamped again.
    setHorizontalScrollPosition(scrollX_);
}

void ScrollContainer::setHeight(float v) {
    viewportHeight_ = scaleY() != 0 ? v / scaleY() : v;
    resizeMask();
}

Rect ScrollContainer::contentBoundsThrough(const Matrix& toSpace) const {
    return transformedBox(toSpace, {0, 0, viewportWidth_, viewportHeight_});
}

void ScrollContainer::onTouch(Event& event) {
    const Touch* touch = static_cast<TouchEvent&>(event).getTouch(this);
    if (!touch)
        return;
    if (touch->phase == TouchPhase::Began) {
        touchId_ = touch->id;
        dragStartX_ = touch->location(*this).x;
        dragStartScroll_ = scrollX_;
        dragging_ = false;
        return;
    }
    if (touch->id != touchId_)
        return;
    const float dx = touch->location(*this).x - dragStartX_;
    if (touch->phase == TouchPhase::Moved && !dragging_ && std::abs(dx) >= DRAG_THRESHOLD) {
        dragging_ = true;
        stopScroll();
        if (Stage* stage = this->stage())
            stage->claimTouch(touch->id, self());
    }
    if (dragging_) {
        // A request held back for the lift was meant for where the content stood; once the
        // finger moves it on, whoever asked asks again for the new place if it still holds.
        const float to = dragStartScroll_ - dx;
        // The clamped value is compared, so pushing against an edge keeps the held request.
        if (std::clamp(to, 0.0f, maxHorizontalScrollPosition()) != scrollX_)
            pendingPage_.reset();
        setHorizontalScrollPosition(to);
    }
    if (touch->phase == TouchPhase::Ended) {
        touchId_ = -1;
        // Cleared before the held request is replayed, or scrollToPageIndex would only hold it
        // again.
        dragging_ = false;
        if (pendingPage_) {
            const int page = *std::exchange(pendingPage_, std::nullopt);
            scrollToPageIndex(page, pendingSeconds_);
        }
    }
}

} // namespace platform
