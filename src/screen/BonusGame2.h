#pragma once
// The bonus screen entered from the top game ("playBonus2"); it hands back with "playoff4" and
// plays the registry's sound "Vosk".

#include "screen/BonusScreen.h"

namespace screen {

class BonusGame2 : public BonusScreen {
public:
    // Builds the screen on the backdrop "Bonus2".
    BonusGame2();
};

} // namespace screen
