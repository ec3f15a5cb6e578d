#pragma once
// The root of the display list: a fixed logical size, whatever the window's, and the router that
// turns pointer input into touch events on the objects under it.

#include "platform/display/Sprite.h"
#include "platform/display/Touch.h"

#include <cstdint>
#include <map>

namespace platform {

class Clock;

class Stage : public Sprite {
public:
    Stage(int width, int height, std::uint32_t color = 0x000000)
        : width_(width), height_(height), color_(color) {}

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // The colour behind everything (0xRRGGBB).
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb; }

    // Feeds one pointer event in stage coordinates. A touch that begins goes to the topmost
    // shown, touchable object under it, whatever its opacity; its later phases go to the same
    // object. A hover tells the object it leaves that it is no longer under the pointer.
    void injectTouch(int id, TouchPhase phase, float stageX, float stageY);
    // A touch that begins and ends at once at a stage point (id 0).
    void tap(float stageX, float stageY);
    // A touch that begins at one point, moves to the other in `steps` moves, and ends there.
    void drag(float fromX, float fromY, float toX, float toY, int steps = 4);
    // Hands the rest of touch `id` to `owner` (a scrolling container taking over a drag); the
    // object that had it receives the touch once more with its new target, so it lets go.
    void claimTouch(int id, const DisplayObjectPtr& owner);
    // The number of touches under way (begun and not yet ended).
    int numActiveTouches() const { return static_cast<int>(touches_.size()); }

    // Sends an EnterFrameEvent to every object on the stage that listens for it.
    void advanceFrame(double passedSeconds);
    // Makes every frame of `clock` run advanceFrame (after its timers, before its juggler);
    // returns the hook id. The hook does nothing once the stage is gone, and wants frames only
    // while an object on the stage listens for them.
    int attachToClock(Clock& clock);
    // True when an object on the stage (the stage included) listens for EnterFrameEvent.
    bool wantsEnterFrame() const;

    // A stage is never placed: its own coordinates are the stage's.
    Matrix transformationMatrix() const override { return {}; }

private:
    // A touch as the stage keeps it: the target held weakly, since the stage itself may be it.
    struct Record {
        Touch touch; // without its target
        std::weak_ptr<DisplayObject> target;
        Touch withTarget() const;
    };
    static Record record(Touch touch);
    void dispatchTouch(const Touch& touch, const DisplayObjectPtr& to);
    void hoverAt(int id, float stageX, float stageY, const DisplayObjectPtr& target);

    int width_, height_;
    std::uint32_t color_;
    std::map<int, Record> touches_;
    std::map<int, Record> hovers_;
};

using StagePtr = std::shared_ptr<Stage>;

} // namespace platform
