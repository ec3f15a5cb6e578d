#pragma once
// What the two bonus screens share towards the screen manager: the prize, showing and hiding,
// and the hand-back. The bonus run itself (tiles, cursor, reveal) joins here later.

#include "platform/display/Sprite.h"

#include <cstdint>
#include <string>

namespace screen {

class BonusScreen : public platform::Sprite {
public:
    // The prize shown and paid: set by the screen manager right after initialize.
    std::int32_t B1 = 0;

    // Shows the screen for one bonus.
    void initialize();
    // Hides the screen.
    void disposeTemporarily();
    // Does nothing.
    void disposeTemporarily2();
    // The hand-back: stops every sound, sends the hand-back id, then hides the screen.
    void gogli();

protected:
    explicit BonusScreen(std::string handBackId);

private:
    std::string handBackId_;
};

} // namespace screen
