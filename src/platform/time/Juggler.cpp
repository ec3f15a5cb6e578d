/*
 * Holds objects in entries_ in the order they were added and advances them by position, while
 * index_ maps each held object to the serial of its entry. Callbacks may add, remove or purge in
 * the middle of a pass, so until the outermost pass ends entries_ only grows and a removed object
 * leaves a null hole. compact() then closes the holes. index_ is updated at once and so tells what
 * is held even while holes remain.
 */
#include "platform/time/Juggler.h"

#include "platform/time/DelayedCall.h"
#include "platform/time/Tween.h"

#include <algorithm>

namespace platform {

void Juggler::add(std::shared_ptr<Animatable> object) {
    if (!object || index_.contains(object.get()))
        return;
    const std::uint64_t serial = ++nextSerial_;
    index_.emplace(object.get(), serial);
    entries_.push_back({std::move(object), serial});
}

void Juggler::remove(const Animatable* object) {
    auto it = index_.find(object);
    if (it == index_.end())
        return;
    const std::uint64_t serial = it->second;
    index_.erase(it);
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [serial](const Entry& e) { return e.serial == serial; });
    if (entry != entries_.end())
        take(std::size_t(entry - entries_.begin())); // the object goes once this returns
}

bool Juggler::contains(const Animatable* object) const {
    return index_.contains(object);
}

void Juggler::purge() {
    // Objects die only once the juggler is consistent again: their destructors may call it.
    std::vector<Entry> released;
    index_.clear();
    if (passDepth_ == 0) {
        released.swap(entries_);
        return;
    }
    // Inside a pass the entries must stay in place, because advanceTime() still reads entries_[i]
    // after the call that led here.
    released.reserve(entries_.size());
    for (auto& entry : entries_)
        released.push_back({std::move(entry.object), entry.serial});
    holes_ = true;
}

std::shared_ptr<DelayedCall> Juggler::delayCall(std::function<void()> fn, double seconds) {
    auto call = std::make_shared<DelayedCall>(std::move(fn), seconds);
    add(call);
    return call;
}

std::shared_ptr<Tween> Juggler::tween(std::function<double()> get, std::function<void(double)> set,
                                      double target, double duration, std::string transition,
                                      double delay) {
    // An unknown transition name throws here, before anything has been added.
    auto tween = std::make_shared<Tween>(duration, std::move(transition));
    tween->animate(std::move(get), std::move(set), target);
    tween->setDelay(delay);
    add(tween);
    return tween;
}

void Juggler::advanceTime(double seconds) {
    if (!(seconds >= 0))
        return;
    ++passDepth_;
    // Positions are used instead of iterators because an add() during the pass may reallocate
    // entries_.
    const std::size_t count = entries_.size(); // objects added during the pass wait
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Animatable> object = entries_[i].object; // alive through its advance
        if (!object)
            continue;
        const std::uint64_t serial = entries_[i].serial;
        object->advanceTime(seconds);
        // An object removed during its own advance has already left a hole here. If it was also
        // added again, index_ refers to its new entry, and erasing that would lose it.
        if (object->finished() && entries_[i].object && entries_[i].serial == serial) {
            index_.erase(object.get());
            take(i);
        }
    }
    // An object's advance may start a nested pass; compacting at its end would shift the positions
    // the outer loop still uses.
    if (--passDepth_ == 0)
        compact();
}

double Juggler::nextDueIn() const {
    double due = NEVER_DUE;
    for (const auto& entry : entries_) {
        if (entry.object)
            due = std::min(due, entry.object->nextDueIn());
        // Nothing can be due sooner than now, so the remaining objects need not be asked.
        if (due <= 0)
            return 0;
    }
    return due;
}

std::shared_ptr<Animatable> Juggler::take(std::size_t position) {
    // During a pass the entry only turns into a hole, so the pass's positions stay valid.
    std::shared_ptr<Animatable> object = std::move(entries_[position].object);
    if (passDepth_ == 0)
        entries_.erase(entries_.begin() + std::ptrdiff_t(position));
    else
        holes_ = true;
    return object;
}

void Juggler::compact() {
    if (!holes_)
        return;
    std::erase_if(entries_, [](const Entry& e) { return !e.object; });
    holes_ = false;
}

} // namespace platform
