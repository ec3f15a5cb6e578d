#pragma once
// The bonus screen entered from the base game; it hands back with "playoff2".

#include "screen/BonusScreen.h"

namespace screen {

class BonusGame : public BonusScreen {
public:
    BonusGame();
};

} // namespace screen
