#pragma once
// The help panel: four pages side by side (three of "image1", then "image2") with the rules
// of the game in Italian over the first three. Nothing on it has an action.

#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace objects {

class infoclass : public platform::Sprite {
public:
    // Builds the whole panel from the asset registry's pictures.
    infoclass();

    // The first page's picture and the last page's picture.
    std::shared_ptr<platform::Image> image1;
    std::shared_ptr<platform::Image> image2;
};

} // namespace objects
