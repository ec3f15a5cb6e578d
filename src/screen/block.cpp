/*
 * Gathers the reels into one container and turns their separate end events into a single event for
 * the whole matrix.
 */
#include "screen/block.h"

#include <algorithm>

namespace screen {

block::block(std::vector<std::shared_ptr<setimages>> reels) : wheels_(std::move(reels)) {
    for (const auto& reel : wheels_) {
        addChild(reel);
        reel->addEventListener(setimages::EVENT_END_ROTATION, this, &block::onWheelStopped);
    }
}

// Relies on a reel being marked stable before it dispatches; otherwise the last one to stop would
// not count.
void block::onWheelStopped() {
    const bool allStopped = std::all_of(wheels_.begin(), wheels_.end(), [](const auto& reel) {
        return reel->state == setimages::_STABLE_;
    });
    if (allStopped) {
        dispatchEventWith(EVENT_END_ROTATION);
    }
}

} // namespace screen
