#pragma once
// The store's writer: a thread of its own that takes the slow part of a save off the game's
// thread. The game's thread puts the new file in place and hands its text over; the writer runs
// the job (syncs, the second copy) for the latest text handed over, skipping texts that a newer
// one has replaced before their turn came.

#include "platform/store/StoreFile.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>

namespace platform {

class StoreWriter {
public:
    // Returns a message for stderr when the job could not be done in full.
    using Job = std::function<storefile::Failure(const std::string& text)>;

    explicit StoreWriter(Job job);
    // Finishes what was handed over, then stops the thread.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Hands a text over; returns at once.
    void submit(std::string text);
    // Waits until every text handed over so far has been dealt with; false when the last job
    // failed.
    bool wait();
    // False in a child made by fork, which has the object but not the thread behind it.
    bool ownedHere() const;

private:
    void run();

    Job job_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> pending_;
    std::uint64_t submitted_ = 0;
    std::uint64_t finished_ = 0;
    bool lastSucceeded_ = true;
    bool stopping_ = false;
    // The last failure told on stderr: the same one is not told again until a job succeeds.
    storefile::ToldOnce told_;
    pid_t owner_;
    std::thread thread_;
};

} // namespace platform
