/*
 * Stores the index and shares ownership of the image without adding it as a child.
 */
#include "screen/Icon.h"

namespace screen {

Icon::Icon(std::int32_t value, std::shared_ptr<platform::Image> image)
    : value(value), image(std::move(image)) {}

} // namespace screen
