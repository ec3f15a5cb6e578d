/*
 * Stores listeners by event type and calls them synchronously in the order they were added.
 * dispatchEvent fixes the path from the target up through its parents, then invoke runs a copy of
 * each object's list in turn. Because both are settled before the listeners they govern run, those
 * listeners may register, remove or reparent freely.
 */
#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

namespace {
std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    // Counts from 1, so no generated key has the zero serial of a member function key.
    return ++serial;
}
} // namespace

ListenerKey EventDispatcher::addEventListener(std::string_view type, Listener fn) {
    ListenerKey key;
    key.serial = nextSerial();
    addEventListener(type, key, std::move(fn));
    return key;
}

void EventDispatcher::addEventListener(std::string_view type, const ListenerKey& key, Listener fn) {
    auto& list = listeners_[std::string(type)];
    if (std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.key == key; }))
        return;
    // The callable is shared so that a snapshot can still run it after its entry is erased.
    list.push_back({key, std::make_shared<Listener>(std::move(fn))});
}

void EventDispatcher::removeEventListener(std::string_view type, const ListenerKey& key) {
    auto it = listeners_.find(std::string(type));
    if (it == listeners_.end())
        return;
    // The type may keep an empty list, which is why hasEventListener and invoke also test for
    // empty.
    std::erase_if(it->second, [&](const Entry& e) { return e.key == key; });
}

void EventDispatcher::removeEventListeners(std::string_view type) {
    listeners_.erase(std::string(type));
}

void EventDispatcher::removeEventListeners() {
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    auto it = listeners_.find(std::string(type));
    return it != listeners_.end() && !it->second.empty();
}

bool EventDispatcher::hasEventListener(std::string_view type, const ListenerKey& key) const {
    auto it = listeners_.find(std::string(type));
    return it != listeners_.end() && std::any_of(it->second.begin(), it->second.end(),
                                                 [&](const Entry& e) { return e.key == key; });
}

bool EventDispatcher::invoke(Event& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end() || it->second.empty())
        return false;
    // Snapshot: listeners added now wait for the next dispatch; removed ones still run this once.
    std::vector<std::shared_ptr<Listener>> snapshot;
    snapshot.reserve(it->second.size());
    // Copied because a listener may change this list or clear the whole map, which would
    // invalidate `it`.
    for (const auto& entry : it->second)
        snapshot.push_back(entry.fn);
    event.currentTarget_ = this;
    for (const auto& fn : snapshot) {
        (*fn)(event);
        if (event.stopsImmediately_)
            break;
    }
    return true;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Keep every object of the chain alive while its listeners run: a listener may drop it.
    std::vector<std::shared_ptr<EventDispatcher>> chain;
    std::vector<EventDispatcher*> raw{this};
    if (event.bubbles())
        for (auto* p = bubbleParent(); p; p = p->bubbleParent())
            raw.push_back(p);
    // An object not owned by a shared_ptr yields no pointer to hold, yet still runs through `raw`.
    for (auto* d : raw)
        if (auto alive = d->weak_from_this().lock())
            chain.push_back(std::move(alive));

    event.target_ = this;
    // Cleared so that one event can be dispatched many times, as broadcastTo does.
    event.stopsPropagation_ = event.stopsImmediately_ = false;
    bool handled = false;
    for (auto* d : raw) {
        // invoke stands first: the other way round, one handled object would keep the parents'
        // listeners from running.
        handled = d->invoke(event) || handled;
        if (event.stopsPropagation_)
            break;
    }
    event.currentTarget_ = nullptr;
    return handled;
}

bool EventDispatcher::dispatchEventWith(std::string_view type, bool bubbles) {
    Event event{std::string(type), bubbles};
    return dispatchEvent(event);
}

} // namespace platform
