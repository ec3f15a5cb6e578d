#include "platform/time/Clock.h"

#include "platform/time/Timer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// A last frame shorter than this share of a frame is a rounding sliver: it joins the frame before.
constexpr double kSliverShare = 1e-9;
// A frame counts as quiet only if it ends this many ms before the next due time: scheduled
// objects fire up to a nanosecond early, and summed frame lengths round.
constexpr double kQuietMarginMs = 1e-3;
} // namespace

Clock::~Clock() {
    for (auto& timer : timers_)
        timer->detach();
}

Clock& Clock::main() {
    static Clock clock;
    return clock;
}

void Clock::reset() {
    // What is dropped dies only at the end, once the clock is consistent: destructors may call it.
    ++generation_;
    std::vector<std::shared_ptr<Timer>> timers;
    timers.swap(timers_);
    std::vector<Hook> hooks;
    hooks.swap(hooks_);
    for (auto& timer : timers)
        timer->detach();
    now_ = 0;
    frameMs_ = DEFAULT_FRAME_MS;
    juggler_.purge();
}

void Clock::setFrameMs(double ms) {
    if (ms > 0 && std::isfinite(ms))
        frameMs_ = ms;
}

void Clock::advance(double ms) {
    if (advancing_ || !(ms > 0) || !std::isfinite(ms))
        return;
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard{advancing_};
    const std::uint64_t generation = generation_;
    const double end = now_ + ms;
    double quietUntil = quietHorizon();
    while (now_ < end && generation == generation_) {
        double t1 = now_ + frameMs_;
        if (t1 >= end - frameMs_ * kSliverShare || t1 <= now_)
            t1 = end;
        if (t1 < quietUntil) {
            runQuietFrame(t1);
            continue;
        }
        runFrame(t1, generation);
        quietUntil = quietHorizon();
    }
}

double Clock::quietHorizon() const {
    // The hooks are asked last: a stage's hook walks its whole tree to answer.
    const double due = scheduledDue() - kQuietMarginMs;
    return due <= now_ + frameMs_ || anyHookBusy() ? now_ : due;
}

void Clock::runQuietFrame(double t1) {
    // No timer is due, no hook wants the frame and nothing the juggler holds falls due in it, so
    // nothing can change but the time: the juggler still counts it, the hooks are skipped.
    ++frameSerial_;
    const double t0 = now_;
    now_ = t1;
    juggler_.advanceTime((t1 - t0) / 1000.0);
}

void Clock::runFrame(double t1, std::uint64_t generation) {
    ++frameSerial_;
    const double t0 = now_;
    while (generation == generation_ && fireNextTick(t1)) {
    }
    if (generation != generation_)
        return;
    now_ = t1;
    const double stepSeconds = (t1 - t0) / 1000.0;
    runHooks(stepSeconds, generation);
    if (generation == generation_)
        juggler_.advanceTime(stepSeconds);
}

bool Clock::fireNextTick(double t1) {
    Timer* next = nullptr;
    for (const auto& timer : timers_) {
        if (timer->due_ > t1 || timer->deferredFrame_ > frameSerial_)
            continue;
        if (!next || timer->due_ < next->due_ ||
            (timer->due_ == next->due_ && timer->startSerial_ < next->startSerial_))
            next = timer.get();
    }
    if (!next)
        return false;
    std::shared_ptr<Timer> alive = std::static_pointer_cast<Timer>(next->shared_from_this());
    now_ = std::max(now_, next->due_);
    alive->tick(t1);
    return true;
}

void Clock::runHooks(double stepSeconds, std::uint64_t generation) {
    std::vector<Hook> snapshot = hooks_;
    for (const auto& hook : snapshot) {
        if (generation != generation_)
            return;
        const bool stillAdded = std::any_of(hooks_.begin(), hooks_.end(),
                                            [&](const Hook& h) { return h.id == hook.id; });
        if (stillAdded)
            (*hook.fn)(stepSeconds);
    }
}

int Clock::addFrameHook(std::function<void(double stepSeconds)> hook,
                        std::function<bool()> wantsFrames) {
    if (!hook)
        return 0;
    const int id = ++nextHookId_;
    hooks_.push_back(
        {id, std::make_shared<std::function<void(double)>>(std::move(hook)),
         wantsFrames ? std::make_shared<std::function<bool()>>(std::move(wantsFrames)) : nullptr});
    return id;
}

void Clock::removeFrameHook(int id) {
    auto it =
        std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
    if (it == hooks_.end())
        return;
    auto fn = std::move(it->fn); // released once the list is consistent
    hooks_.erase(it);
}

double Clock::nextDue() const {
    return anyHookBusy() ? now_ : scheduledDue();
}

bool Clock::anyHookBusy() const {
    return std::any_of(hooks_.begin(), hooks_.end(),
                       [](const Hook& h) { return !h.wantsFrames || (*h.wantsFrames)(); });
}

double Clock::scheduledDue() const {
    double due = now_ + juggler_.nextDueIn() * 1000.0;
    for (const auto& timer : timers_)
        due = std::min(due, std::max(now_, timer->due_));
    return due;
}

void Clock::hold(std::shared_ptr<Timer> timer) {
    timers_.push_back(std::move(timer));
}

void Clock::release(const Timer* timer) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [timer](const auto& t) { return t.get() == timer; });
    if (it == timers_.end())
        return;
    auto held = std::move(*it); // released once the list is consistent
    timers_.erase(it);
}

} // namespace platform
