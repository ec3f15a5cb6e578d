#include "screen/BonusGame.h"

namespace screen {

BonusGame::BonusGame() : BonusScreen("playoff2") {}

} // namespace screen
