#pragma once
// A viewport that the player drags horizontally over its children. The drag follows the finger
// freely and is clamped to the content; the container never snaps by itself. A touch that moves
// far enough turns into a drag and is taken from the child it began on (a button there lets go);
// a short tap still reaches the child. Pages are one viewport wide.

#include "platform/display/Sprite.h"
#include "platform/display/Touch.h"

#include <memory>
#include <optional>

namespace platform {

class Tween;

class ScrollContainer : public Sprite {
public:
    // Stage pixels a finger must move before a touch becomes a drag.
    static constexpr float DRAG_THRESHOLD = 10;

    ScrollContainer(float viewportWidth, float viewportHeight);
    ~ScrollContainer() override;

    // The horizontal scroll position in pixels, 0 at the content's left edge.
    float horizontalScrollPosition() const { return scrollX_; }
    // Moves the content (clamped to 0..max); dispatches "scroll" when the position changes.
    void setHorizontalScrollPosition(float position);
    // How far the content can scroll: its right edge less the viewport width, at least 0.
    float maxHorizontalScrollPosition() const;
    // One page: the viewport width.
    float pageWidth() const { return viewportWidth_; }
    // Scrolls to page * pageWidth (clamped) over `seconds` on the main clock, from where it
    // stands. Of the requests made before the next frame only the latest counts, so a series
    // made again every frame does not restart the movement; a request for the page it rests on
    // or is already heading for changes nothing. A request made during a drag waits for the
    // finger to lift, unless the finger moves the content on meanwhile, which drops it. A
    // request with no time moves at once.
    void scrollToPageIndex(int page, double seconds);
    // True while a page scroll moves the content.
    bool isScrolling() const;
    bool isDragging() const { return dragging_; }

    // Width and height set the viewport, not the scale.
    void setWidth(float v) override;
    void setHeight(float v) override;
    Matrix childSpace() const override { return Matrix::translation(-scrollX_, 0); }

protected:
    Rect contentBoundsThrough(const Matrix& toSpace) const override;

private:
    void onTouch(Event& event);
    // Applies the latest request made since the last frame (a frame hook of the main clock).
    void applyRequest();
    void scrollToPage(int page, double seconds);
    void startScroll(float target, double seconds);
    void stopScroll();
    void resizeMask() { setMask(Rect{0, 0, viewportWidth_, viewportHeight_}); }

    float viewportWidth_, viewportHeight_;
    float scrollX_ = 0;
    // The drag: which touch, where it began (container space) and the position then.
    int touchId_ = -1;
    float dragStartX_ = 0, dragStartScroll_ = 0;
    bool dragging_ = false;
    // The page scroll under way, and a request held back during a drag.
    std::shared_ptr<Tween> tween_;
    float tweenTarget_ = 0;
    std::optional<int> pendingPage_;
    double pendingSeconds_ = 0;
    // The latest request of this frame, and the frame hook that applies it while registered.
    std::optional<int> requestedPage_;
    double requestedSeconds_ = 0;
    int requestHook_ = 0;
    std::weak_ptr<void> requestHookAlive_;
};

using ScrollContainerPtr = std::shared_ptr<ScrollContainer>;

} // namespace platform
