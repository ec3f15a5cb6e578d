/*
 * Wraps a navigation id in an event and reads it back by key.
 */
#include "screenchange/NavigationEvent.h"

#include "platform/events/EventDispatcher.h"

namespace screenchange {

NavigationEvent::NavigationEvent(std::string type, Params params, bool bubbles)
    : platform::Event(std::move(type), bubbles), params(std::move(params)) {}

std::string NavigationEvent::id() const {
    auto it = params.find("id");
    return it == params.end() ? std::string() : it->second;
}

void NavigationEvent::send(platform::EventDispatcher& sender, std::string id) {
    // The event lives on the stack, so a listener must copy whatever it keeps past the dispatch.
    NavigationEvent event(std::string(CHANGE_SCREEN), Params{{"id", std::move(id)}}, true);
    sender.dispatchEvent(event);
}

} // namespace screenchange
