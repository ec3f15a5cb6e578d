#pragma once
// The per-frame scheduler: advances every object it holds once per pass, in the order added.
// Objects added during a pass wait for the next one; objects removed during a pass are not
// advanced by it; an object that reports finished() after its advance is dropped.

#include "platform/time/Animatable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class DelayedCall;
class Tween;

class Juggler : public Animatable {
public:
    Juggler() = default;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    // Holds an object; adding one already held (or a null pointer) changes nothing.
    void add(std::shared_ptr<Animatable> object);
    // Lets go of an object; unknown objects are ignored.
    void remove(const Animatable* object);
    // True while the object is held.
    bool contains(const Animatable* object) const;
    // Lets go of every object.
    void purge();
    // The number of objects held.
    std::size_t size() const { return index_.size(); }

    // Calls fn once after the given delay; returns the call, already added.
    std::shared_ptr<DelayedCall> delayCall(std::function<void()> fn, double seconds);
    // Tweens one numeric property to target; returns the tween, already added.
    std::shared_ptr<Tween> tween(std::function<double()> get, std::function<void(double)> set,
                                 double target, double duration, std::string transition = "linear",
                                 double delay = 0);

    // Advances every held object by the given time (negative or NaN times are ignored).
    void advanceTime(double seconds) override;
    // The soonest of the held objects' (NEVER_DUE when it holds none).
    double nextDueIn() const override;

private:
    struct Entry {
        std::shared_ptr<Animatable> object; // null once removed during a pass
        std::uint64_t serial = 0;
    };
    // Takes the object out of its entry; the caller lets it go once the juggler is consistent.
    std::shared_ptr<Animatable> take(std::size_t position);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<const Animatable*, std::uint64_t> index_;
    std::uint64_t nextSerial_ = 0;
    int passDepth_ = 0;
    bool holes_ = false;
};

} // namespace platform
