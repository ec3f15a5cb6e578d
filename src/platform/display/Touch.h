#pragma once
// Touches: one per finger (or the mouse), and the bubbling event that carries them.

#include "platform/display/DisplayObject.h"

#include <optional>
#include <vector>

namespace platform {

enum class TouchPhase { Hover, Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    float globalX = 0, globalY = 0;
    float previousGlobalX = 0, previousGlobalY = 0;
    // The object the touch began on (captured for its later phases); for a hover, the object
    // under the pointer.
    DisplayObjectPtr target;

    // The touch position in the space of `space`.
    Point location(const DisplayObject& space) const {
        return space.globalToLocal({globalX, globalY});
    }
};

class TouchEvent : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches)
        : Event(std::string(events::TOUCH), true), touches_(std::move(touches)) {}

    // A touch whose target is `target` or lies inside it, in the given phase if one is named;
    // null when there is none.
    const Touch* getTouch(const DisplayObject* target,
                          std::optional<TouchPhase> phase = std::nullopt) const {
        for (const auto& t : touches_)
            if ((!phase || t.phase == *phase) && target &&
                target->isSelfOrAncestorOf(t.target.get()))
                return &t;
        return nullptr;
    }
    const std::vector<Touch>& touches() const { return touches_; }

private:
    std::vector<Touch> touches_;
};

} // namespace platform
