/*
 * Turns elapsed seconds into a picture. The time into the cycle leads and the frame follows:
 * advanceTime spends its seconds up to one cycle end per pass, and show swaps the texture when the
 * frame differs. nextDueIn works from the same time to say how long the clip can wait.
 */
#include "platform/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Virtual time arrives in whole milliseconds summed as doubles; this absorbs their rounding.
constexpr double EPSILON = 1e-9;
} // namespace

// A rate that is zero, negative, infinite or NaN becomes 1, so the divisions by fps_ stay finite.
MovieClip::MovieClip(std::vector<TexturePtr> frames, double fps)
    : Image(frames.empty() ? nullptr : frames.front()), frames_(std::move(frames)),
      fps_(fps > 0 && std::isfinite(fps) ? fps : 1) {}

double MovieClip::totalTime() const {
    return static_cast<double>(frames_.size()) / fps_;
}

void MovieClip::stop() {
    playing_ = false;
    setCurrentFrame(0);
}

void MovieClip::setLoop(bool loop) {
    loop_ = loop;
    if (loop && atEnd())
        setCurrentFrame(0);
}

void MovieClip::setCurrentFrame(int frame) {
    if (frames_.empty())
        return;
    frame = std::clamp(frame, 0, numFrames() - 1);
    time_ = frame / fps_;
    show(frame);
}

void MovieClip::show(int frame) {
    if (frame != frame_ || texture() != frames_[static_cast<size_t>(frame)]) {
        frame_ = frame;
        showTexture(frames_[static_cast<size_t>(frame)]);
    }
}

double MovieClip::nextDueIn() const {
    if (!isPlaying() || frames_.empty())
        return NEVER_DUE;
    const double toCycleEnd = std::max(0.0, totalTime() - time_);
    double due = hasEventListener(events::COMPLETE) ? toCycleEnd : NEVER_DUE;
    if (showsOnStage()) {
        if (frame_ + 1 < numFrames())
            due = std::min(due, std::max(0.0, (frame_ + 1) / fps_ - time_));
        else if (loop_ && numFrames() > 1)
            due = std::min(due, toCycleEnd); // back to the first picture
    }
    return due;
}

void MovieClip::advanceTime(double seconds) {
    if (!playing_ || frames_.empty() || !(seconds > 0))
        return;
    // A "complete" listener may drop the last reference to this clip, and the loop reads its
    // members after the dispatch.
    const auto keepAlive = self();
    const double total = totalTime();
    while (seconds > 0 && playing_) {
        if (atEnd()) {
            if (!loop_)
                return;
            setCurrentFrame(0);
        }
        const double left = total - time_;
        if (seconds < left - EPSILON) {
            time_ += seconds;
            // EPSILON keeps a sum that falls just short from holding the old frame:
            // 0.2999999999999 at 10 fps still gives 3.
            show(std::min(numFrames() - 1, static_cast<int>(std::floor(time_ * fps_ + EPSILON))));
            return;
        }
        seconds -= left;
        time_ = total;
        show(numFrames() - 1);
        dispatchEventWith(events::COMPLETE);
        // Checked again because the listener may have moved the clip or turned looping off.
        if (loop_ && atEnd())
            setCurrentFrame(0);
    }
}

} // namespace platform
