#pragma once
// The one virtual clock of the app. Nothing in the layer reads the wall clock: the app's loop
// calls advance() once per frame with the measured elapsed time, tests call it with exact
// milliseconds. advance() splits the time into frames of at most frameMs(); in each frame, ending
// at t1:
//   1. every timer tick due at or before t1 fires, in due order (ties: in the order the timers
//      were started), with now() at the tick's own due time; ticks that handlers make due at or
//      before t1 fire in the same frame;
//   2. now() becomes t1;
//   3. the frame hooks run, in the order added;
//   4. the juggler advances by the frame's length.
// A quiet frame, one that ends before nextDue() (nothing wants frames, no timer and nothing the
// juggler holds falls due in it), skips steps 1 and 3: a long rest costs a few additions per
// frame, and every timer and scheduled object still fires in the frame it would have.

#include "platform/time/Juggler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Timer;

class Clock {
public:
    static constexpr double DEFAULT_FRAME_MS = 1000.0 / 60.0;

    Clock() = default;
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // The app's one clock.
    static Clock& main();

    // Back to time 0 and the default frame length; stops and drops every timer, empties the
    // juggler and drops every frame hook.
    void reset();

    // Virtual milliseconds since the start (or the last reset).
    double now() const { return now_; }
    // Moves time forward by ms, frame by frame (see above). Non-positive or non-finite times,
    // and calls made from inside advance(), are ignored.
    void advance(double ms);

    // The longest frame advance() makes, in ms; non-positive or non-finite values are ignored.
    double frameMs() const { return frameMs_; }
    void setFrameMs(double ms);

    // The scheduler advanced at the end of every frame.
    Juggler& juggler() { return juggler_; }

    // Adds a function run every frame, after the timers and before the juggler, with the frame's
    // length in seconds; returns the id that removes it. Hooks added during a frame first run
    // in the next one; hooks removed during a frame no longer run in it. `wantsFrames`, when
    // given, tells whether the hook has anything to do in the coming frames; a hook without it
    // counts as busy in every frame (see nextDue). Quiet frames (above) do not run the hooks.
    int addFrameHook(std::function<void(double stepSeconds)> hook,
                     std::function<bool()> wantsFrames = {});
    void removeFrameHook(int id);

    // The virtual time at which a frame can next change anything: now() while something wants
    // every frame (a moving tween, a busy frame hook), else the soonest timer tick or scheduled
    // object, and infinity when nothing is scheduled. The clock itself never waits: an app may
    // rest until then (or until input comes) and then advance by the whole time that passed.
    double nextDue() const;

private:
    friend class Timer;
    struct Hook {
        int id;
        std::shared_ptr<std::function<void(double)>> fn;
        std::shared_ptr<std::function<bool()>> wantsFrames; // null: busy in every frame
    };
    void hold(std::shared_ptr<Timer> timer);
    void release(const Timer* timer);
    std::uint64_t nextStartSerial() { return ++startSerial_; }
    std::uint64_t frameSerial() const { return frameSerial_; }

    void runFrame(double t1, std::uint64_t generation);
    bool anyHookBusy() const;
    // The soonest timer tick or scheduled object, ignoring the hooks.
    double scheduledDue() const;
    // Frames that end before this change nothing but the time.
    double quietHorizon() const;
    void runQuietFrame(double t1);
    bool fireNextTick(double t1);
    void runHooks(double stepSeconds, std::uint64_t generation);

    double now_ = 0;
    double frameMs_ = DEFAULT_FRAME_MS;
    Juggler juggler_;
    std::vector<std::shared_ptr<Timer>> timers_; // running timers
    std::vector<Hook> hooks_;
    int nextHookId_ = 0;
    std::uint64_t startSerial_ = 0;
    std::uint64_t frameSerial_ = 0;
    std::uint64_t generation_ = 0; // changes on reset, so a reset inside advance() ends it
    bool advancing_ = false;
};

} // namespace platform
