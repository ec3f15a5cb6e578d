#include "platform/store/StoreWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

// Shared with the thread, which may outlive the writer in an older pass stuck in a slow sync.
struct StoreWriter::State {
    State(Job job, std::string waiting) : job(std::move(job)), waiting(std::move(waiting)) {}

    struct Claimed {
        std::uint64_t number;
        Save save;
        std::vector<fs::path> older;
    };

    // Takes the pending save for a pass, with the pending saves older than it.
    Claimed claim() {
        Claimed claimed{submitted, std::move(*pending), {}};
        pending.reset();
        this->claimed = claimed.number;
        std::erase_if(onDisk, [&](const auto& entry) {
            if (entry.first >= claimed.number)
                return false;
            claimed.older.push_back(entry.second);
            return true;
        });
        return claimed;
    }

    // Runs the pass of a claimed save with `lock` released, and holds it again on return.
    void runPass(std::unique_lock<std::mutex>& lock, Claimed claimed) {
        lock.unlock();
        Pass pass(*this, claimed.number, std::move(claimed.older));
        const storefile::Failure failure = job(claimed.save, pass);
        std::error_code error;
        const bool placed =
            claimed.save.pending.empty() || !fs::exists(claimed.save.pending, error);
        lock.lock();
        if (placed)
            std::erase_if(onDisk, [&](const auto& entry) { return entry.first == claimed.number; });
        // A pass that a newer one has overtaken leaves its outcome to that one (its pending save
        // may be gone from under it).
        if (this->claimed == claimed.number && claimed.number > finished) {
            // One save after another: a failure is told once, until it changes or passes.
            told.tell(failure);
            finished = claimed.number;
            lastSucceeded = !failure;
        }
        changed.notify_all();
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return pending || stopping; });
            if (!pending)
                return; // stopping, with nothing left to do
            threadBusy = true;
            runPass(lock, claim());
            threadBusy = false;
        }
    }

    const Job job;
    const std::string waiting;
    std::mutex mutex;
    std::condition_variable changed;
    // The latest save handed over, until a pass claims it.
    std::optional<Save> pending;
    // Numbers of saves: the latest handed over, the newest whose pass has begun, the newest whose
    // pass has ended.
    std::uint64_t submitted = 0, claimed = 0, finished = 0;
    bool lastSucceeded = true;
    bool threadBusy = false;
    bool stopping = false;
    // The pending saves handed over and not yet put in place, by number.
    std::vector<std::pair<std::uint64_t, fs::path>> onDisk;
    // Taken for each check and rename of a pass: no older pass renames after a newer one began.
    std::mutex steps;
    storefile::ToldOnce told;
};

bool StoreWriter::Pass::superseded() {
    const std::lock_guard lock(state_.mutex);
    return state_.claimed > save_;
}

bool StoreWriter::Pass::unlessSuperseded(const std::function<void()>& step) {
    const std::lock_guard lock(state_.steps);
    if (superseded())
        return false;
    step();
    return true;
}

StoreWriter::StoreWriter(Job job, std::string waiting)
    : state_(std::make_shared<State>(std::move(job), std::move(waiting))), owner_(::getpid()),
      thread_([state = state_] { state->run(); }) {}

StoreWriter::~StoreWriter() {
    wait();
    bool busy = false;
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        busy = state_->threadBusy;
    }
    state_->changed.notify_all();
    // Busy after the wait means busy with an older pass, which stops at its next check.
    if (busy)
        thread_.detach();
    else
        thread_.join();
}

void StoreWriter::submit(Save save) {
    {
        const std::lock_guard lock(state_->mutex);
        ++state_->submitted;
        if (!save.pending.empty())
            state_->onDisk.emplace_back(state_->submitted, save.pending);
        state_->pending = std::move(save);
    }
    state_->changed.notify_all();
}

bool StoreWriter::wait() {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    const std::uint64_t target = state.submitted;
    if (state.finished >= target)
        return state.lastSucceeded;
    std::thread notice([&state, target] {
        std::unique_lock held(state.mutex);
        if (!state.changed.wait_for(held, std::chrono::seconds(1),
                                    [&] { return state.finished >= target; }))
            std::fprintf(stderr, "tarvelin: %s\n", state.waiting.c_str());
    });
    while (state.finished < target) {
        // The thread is in an older pass: the latest one need not wait for it.
        if (state.pending && state.threadBusy)
            state.runPass(lock, state.claim());
        else
            state.changed.wait(lock);
    }
    const bool succeeded = state.lastSucceeded;
    lock.unlock();
    notice.join();
    return succeeded;
}

bool StoreWriter::ownedHere() const {
    return owner_ == ::getpid();
}

} // namespace platform
