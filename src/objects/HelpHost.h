#pragma once
// How a game screen hosts the help panel: each opening puts a new panel in a new horizontally
// scrolling container of stage size above everything on the screen, with an exit button in the
// top left corner, and snaps the scroll position to the pages. The snap check runs in every frame
// that follows a change of the scroll position (a drag, a page scroll); it would find nothing new
// in the frames after one without a change, so the open help at rest asks for no frames at all.
// Closing releases the panel, its container and its exit button, so the help always opens again
// on page 1.

#include "objects/infoclass.h"
#include "platform/display/Button.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace platform {
class AssetLoader;
class ScrollContainer;
class Timer;
} // namespace platform

namespace objects {

class HelpHost {
public:
    // Hosts the help on `screen`, with "newexit", "In1s" and "pins" from the screen's own
    // `loader`; the snap thresholds are measured in `pageWidth` (the width of the screen's
    // full-stage picture).
    HelpHost(platform::Sprite& screen, std::shared_ptr<platform::AssetLoader> loader,
             float pageWidth);
    ~HelpHost();
    HelpHost(const HelpHost&) = delete;
    HelpHost& operator=(const HelpHost&) = delete;

    // Opens the help: a new panel and container, the "In1s" cue 1 ms later, the exit button.
    void informer();
    // The snap check: past 100 to page 1, past P + 50 to page 2, past 2 P + 50 to page 3.
    void touchcontaineru();
    // Closes the help with "pins" and releases everything the opening made.
    void exitinfonow();

    // True while the help is open.
    bool isOpen() const { return containeru != nullptr; }

    // What the last opening made; null while the help is closed.
    std::shared_ptr<infoclass> infoimages;
    std::shared_ptr<platform::ScrollContainer> containeru;
    std::shared_ptr<platform::Button> exitinfo;
    // The timer of the opening cue.
    std::shared_ptr<platform::Timer> tem;

private:
    // The scroll position changed: the snap check runs in the next frame.
    void armSnapCheck();
    // The next frame after a change: disarms itself, then checks.
    void runArmedSnapCheck();
    void stopListening();

    platform::Sprite& screen_;
    std::shared_ptr<platform::AssetLoader> loader_;
    float pageWidth_;
};

} // namespace objects
