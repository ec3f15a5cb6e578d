#pragma once
// Synchronous event dispatch with the rules the game's timings rely on:
// - adding a listener that is already registered for a type leaves a single registration;
// - a listener added while its event type is being dispatched is first called at the next
//   dispatch (each dispatch works on a snapshot of the listeners);
// - removing a listener during a dispatch is safe; the snapshot still calls it this once;
// - bubbling events travel up bubbleParent() after the target's own listeners;
// - dispatches may nest.
// A listener is identified by a ListenerKey: an (object, member function) pair, or a key handed
// out by addEventListener for a plain function.

#include "platform/events/Event.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct ListenerKey {
    const void* owner = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    std::uint64_t serial = 0; // non-zero for keys handed out for plain functions

    bool operator==(const ListenerKey&) const = default;

    template <class T, class M> static ListenerKey of(const T* owner, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "unexpected member pointer size");
        ListenerKey key;
        key.owner = owner;
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }
};

using Listener = std::function<void(Event&)>;

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers a member function; registering the same pair again changes nothing.
    template <class T> void addEventListener(std::string_view type, T* obj, void (T::*m)(Event&)) {
        addEventListener(type, ListenerKey::of(obj, m), [obj, m](Event& e) { (obj->*m)(e); });
    }
    template <class T> void addEventListener(std::string_view type, T* obj, void (T::*m)()) {
        addEventListener(type, ListenerKey::of(obj, m), [obj, m](Event&) { (obj->*m)(); });
    }
    template <class T, class M> void removeEventListener(std::string_view type, T* obj, M m) {
        removeEventListener(type, ListenerKey::of(obj, m));
    }
    template <class T, class M> bool hasEventListener(std::string_view type, T* obj, M m) const {
        return hasEventListener(type, ListenerKey::of(obj, m));
    }

    // Registers a plain function and returns the key that removes it.
    ListenerKey addEventListener(std::string_view type, Listener fn);
    // Registers under a key of the caller's; a key already registered for the type is kept as is.
    void addEventListener(std::string_view type, const ListenerKey& key, Listener fn);
    void removeEventListener(std::string_view type, const ListenerKey& key);
    void removeEventListeners(std::string_view type);
    void removeEventListeners();
    bool hasEventListener(std::string_view type) const;
    bool hasEventListener(std::string_view type, const ListenerKey& key) const;

    // Dispatches on this object (and up the parents when the event bubbles). Returns false when
    // no listener ran.
    bool dispatchEvent(Event& event);
    // Convenience: dispatches a plain Event of the given type.
    bool dispatchEventWith(std::string_view type, bool bubbles = false);

protected:
    // The next object up the chain for bubbling events; display objects return their parent.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
    struct Entry {
        ListenerKey key;
        std::shared_ptr<Listener> fn;
    };
    bool invoke(Event& event);

    std::unordered_map<std::string, std::vector<Entry>> listeners_;
};

} // namespace platform
