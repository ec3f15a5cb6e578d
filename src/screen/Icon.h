#pragma once
// One row of a reel: the index of the picture it shows and the picture itself. Only the picture
// is put on screen (the reel holds it); the row is a record the reel and its controller share.

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>

namespace screen {

class Icon : public platform::Sprite {
public:
    // A row showing picture `value` through `image`.
    Icon(std::int32_t value, std::shared_ptr<platform::Image> image);

    // Index in the reel's picture list of the picture shown; -1 while the reel spins.
    std::int32_t value;
    // The row's picture on screen.
    std::shared_ptr<platform::Image> image;
};

} // namespace screen
