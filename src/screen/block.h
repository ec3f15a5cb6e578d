#pragma once
// The reel matrix: the reels of a game screen, left to right, as one display container that
// reports "end_rotation" once every one of its reels has stopped.

#include "platform/display/Sprite.h"
#include "screen/setimages.h"

#include <memory>
#include <string_view>
#include <vector>

namespace screen {

class block : public platform::Sprite {
public:
    static constexpr std::string_view EVENT_END_ROTATION = "end_rotation";

    // Adds the reels as children in the order given (they keep their positions) and listens
    // for the end of each one's spin.
    explicit block(std::vector<std::shared_ptr<setimages>> reels);
    template <class... More>
    block(std::shared_ptr<setimages> first, std::shared_ptr<More>... more)
        : block(std::vector<std::shared_ptr<setimages>>{std::move(first), std::move(more)...}) {}

    // The reels, left to right.
    const std::vector<std::shared_ptr<setimages>>& wheels() const { return wheels_; }

private:
    void onWheelStopped();

    std::vector<std::shared_ptr<setimages>> wheels_;
};

} // namespace screen
