#include "platform/store/StoreWriter.h"

#include <unistd.h>
#include <utility>

namespace platform {

StoreWriter::StoreWriter(Job job)
    : job_(std::move(job)), owner_(::getpid()), thread_([this] { run(); }) {}

StoreWriter::~StoreWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void StoreWriter::submit(std::string text) {
    {
        const std::lock_guard lock(mutex_);
        pending_ = std::move(text);
        ++submitted_;
    }
    changed_.notify_all();
}

bool StoreWriter::wait() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = submitted_;
    changed_.wait(lock, [&] { return finished_ >= target; });
    return lastSucceeded_;
}

bool StoreWriter::ownedHere() const {
    return owner_ == ::getpid();
}

void StoreWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return pending_ || stopping_; });
        if (!pending_)
            return; // stopping, with nothing left to do
        const std::string text = std::move(*pending_);
        pending_.reset();
        const std::uint64_t taken = submitted_;
        lock.unlock();
        const storefile::Failure failure = job_(text);
        // A job runs for one save after another: a failure is told once, until it changes or
        // passes.
        told_.tell(failure);
        lock.lock();
        lastSucceeded_ = !failure;
        finished_ = taken;
        changed_.notify_all();
    }
}

} // namespace platform
