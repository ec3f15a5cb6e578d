#pragma once
// Events of the 2D layer: a string type, an optional bubbling flag, and the dispatcher that
// carries them. Subclass Event to attach a payload.

#include <string>
#include <string_view>

namespace platform {

class EventDispatcher;

class Event {
public:
    explicit Event(std::string type, bool bubbles = false)
        : type_(std::move(type)), bubbles_(bubbles) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }

    // The object the event was dispatched on, and the one whose listeners run now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    // Stops the event from reaching further objects up the parent chain.
    void stopPropagation() { stopsPropagation_ = true; }
    // Also skips the remaining listeners of the current object.
    void stopImmediatePropagation() { stopsPropagation_ = stopsImmediately_ = true; }
    bool propagationStopped() const { return stopsPropagation_; }

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopsPropagation_ = false;
    bool stopsImmediately_ = false;
};

// Event types raised by the layer itself.
namespace events {
inline constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
inline constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr std::string_view ENTER_FRAME = "enterFrame";
inline constexpr std::string_view TRIGGERED = "triggered";
inline constexpr std::string_view TOUCH = "touch";
inline constexpr std::string_view COMPLETE = "complete";
inline constexpr std::string_view TIMER = "timer";
inline constexpr std::string_view TIMER_COMPLETE = "timerComplete";
inline constexpr std::string_view SCROLL = "scroll";
inline constexpr std::string_view RESIZE = "resize";
inline constexpr std::string_view ACTIVATE = "activate";
inline constexpr std::string_view DEACTIVATE = "deactivate";
} // namespace events

} // namespace platform
