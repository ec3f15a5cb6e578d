#pragma once
// The request of a screen to switch screens: a bubbling "changeScreen" event whose params hold
// the navigation id. The screen manager is its only listener.

#include "platform/events/Event.h"

#include <map>
#include <string>
#include <string_view>

namespace platform {
class EventDispatcher;
}

namespace screenchange {

class NavigationEvent : public platform::Event {
public:
    // The only event type of this class.
    static constexpr std::string_view CHANGE_SCREEN = "changeScreen";

    // Keyed texts carried by the event; every sender puts exactly one key in it, "id".
    using Params = std::map<std::string, std::string, std::less<>>;

    // Passes type and bubbles to the event and keeps params.
    explicit NavigationEvent(std::string type, Params params = {}, bool bubbles = false);

    // The payload.
    Params params;

    // The navigation id of params, or "" when it holds none.
    std::string id() const;

    // Builds the request for `id` (CHANGE_SCREEN, bubbling) and dispatches it from `sender`;
    // returns when every listener has run.
    static void send(platform::EventDispatcher& sender, std::string id);
};

} // namespace screenchange
