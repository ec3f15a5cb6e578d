/*
 * Runs the shared bonus screen under TOP_GAME_BONUS, adding no behaviour of its own.
 */
#include "screen/BonusGame2.h"

namespace screen {

BonusGame2::BonusGame2() : BonusScreen(TOP_GAME_BONUS) {}

} // namespace screen
