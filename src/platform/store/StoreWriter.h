#pragma once
// The store's writer: a thread of its own that takes the slow part of a save off the game's
// thread. The game's thread writes the new text as a pending save (a new file, whole but not yet
// in place) and hands it over; the writer runs the job, a pass that syncs it, puts it in place and
// brings the second copy up to it, for the latest save handed over. Saves that a newer one
// replaced before their turn came are skipped, and a pass stops as soon as a newer save has been
// claimed, so that an older pass never renames over a newer one.
//
// A wait runs the latest save's pass itself where the thread is still busy with an older one
// (stuck in a slow sync, say): it waits for one pass, never for a queue of them.

#include "platform/store/StoreFile.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace platform {

class StoreWriter {
public:
    struct Save {
        // The pending save: a whole file of `text` that is not in place yet. Empty where the file
        // holds the text already and only its syncs and the copy are left to do.
        std::filesystem::path pending;
        std::string text;
        // The file cannot be written over: the text goes in place as the second copy only.
        bool copyOnly = false;
    };

    class Pass;
    // Returns a message for stderr when the pass could not be done in full.
    using Job = std::function<storefile::Failure(const Save& save, Pass& pass)>;

    // `waiting` is said once on stderr by a wait that lasts more than a second.
    StoreWriter(Job job, std::string waiting);
    // Waits for the latest save (wait), then stops the thread; a thread still in an older pass
    // is left to end it on its own.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Hands a save over; returns at once.
    void submit(Save save);
    // Waits until the latest save handed over has been dealt with; false when its pass failed.
    bool wait();
    // False in a child made by fork, which has the object but not the thread behind it.
    bool ownedHere() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    pid_t owner_;
    std::thread thread_;
};

// What a pass may ask of the writer while it works.
class StoreWriter::Pass {
public:
    // The pending saves older than this one that may still stand on disk: they go before this
    // save is put in place, so that none of them can outlive it.
    const std::vector<std::filesystem::path>& older() const { return older_; }
    // Runs `step` (a rename, or the removal of older saves) unless a newer save has been claimed;
    // no other pass runs such a step meanwhile. False when a newer one has: the pass must stop.
    bool unlessSuperseded(const std::function<void()>& step);
    // True once a newer save has been claimed.
    bool superseded();

private:
    friend struct StoreWriter::State;
    Pass(State& state, std::uint64_t save, std::vector<std::filesystem::path> older)
        : state_(state), save_(save), older_(std::move(older)) {}
    State& state_;
    std::uint64_t save_;
    std::vector<std::filesystem::path> older_;
};

} // namespace platform
