#pragma once
// The bonus screen entered from the base game ("playBonus"); it hands back with "playoff2" and
// plays its own embedded copy of the bonus music.

#include "platform/assets/EmbeddedAsset.h"
#include "screen/BonusScreen.h"

namespace screen {

class BonusGame : public BonusScreen {
public:
    // Builds the screen on the backdrop "Bonus1".
    BonusGame();

    // The screen's own embedded copy of the bonus music.
    static const platform::EmbeddedAsset& Vosk();
    // The sound made from Vosk once, when the first BonusGame is built.
    static platform::SoundPtr vosks();
};

} // namespace screen
