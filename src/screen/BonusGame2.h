#pragma once
// The bonus screen entered from the top game; it hands back with "playoff4".

#include "screen/BonusScreen.h"

namespace screen {

class BonusGame2 : public BonusScreen {
public:
    BonusGame2();
};

} // namespace screen
