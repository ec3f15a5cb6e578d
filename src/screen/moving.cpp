/*
 * Ends a spin by marking the reel stable before dispatching, so listeners already see it stopped.
 */
#include "screen/moving.h"

#include "screen/setimages.h"

namespace screen {

void moving::end_rotation() {
    wheel->state = setimages::_STABLE_;
    wheel->dispatchEventWith(setimages::EVENT_END_ROTATION);
}

} // namespace screen
