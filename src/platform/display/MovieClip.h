#pragma once
// A frame-by-frame animation: an Image that the scheduler advances. It is made playing and
// looping, in the size of its first frame, and moves only while a juggler holds it
// (Clock::main().juggler().add(clip)), shown or not. At the end of every cycle it dispatches
// "complete", then starts the next cycle when looping, or else stays on its last frame.

#include "platform/display/Image.h"
#include "platform/time/Animatable.h"

#include <vector>

namespace platform {

class MovieClip : public Image, public Animatable {
public:
    MovieClip(std::vector<TexturePtr> frames, double fps);

    // Moves on from where it stands. A clip resting on its last frame with looping off stays
    // there: play() changes nothing for it.
    void play() { playing_ = true; }
    // Holds on the current frame.
    void pause() { playing_ = false; }
    // Holds and goes back to the first frame.
    void stop();
    // True while it moves: playing, and looping or not yet at its end.
    bool isPlaying() const { return playing_ && (loop_ || !atEnd()); }
    // True once a cycle ended with looping off.
    bool isComplete() const { return !loop_ && atEnd(); }

    bool loop() const { return loop_; }
    // Turning looping on at the end of a finished cycle starts again from the first frame.
    void setLoop(bool loop);
    int currentFrame() const { return frame_; }
    // Shows that frame (clamped) and moves the time to its start.
    void setCurrentFrame(int frame);
    int numFrames() const { return static_cast<int>(frames_.size()); }
    double fps() const { return fps_; }
    // Length of one cycle, and time into the current one, in seconds.
    double totalTime() const;
    double currentTime() const { return time_; }

    void advanceTime(double seconds) override;
    // Until the next "complete" when something listens for it, and until the next change of
    // picture while the clip shows on the stage; a clip nobody sees or hears is never due.
    double nextDueIn() const override;

private:
    bool atEnd() const { return !frames_.empty() && time_ >= totalTime(); }
    void show(int frame);

    std::vector<TexturePtr> frames_;
    double fps_;
    double time_ = 0;
    int frame_ = 0;
    bool playing_ = true;
    bool loop_ = true;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

} // namespace platform
