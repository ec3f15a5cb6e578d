#include "screen/BonusGame2.h"

namespace screen {

BonusGame2::BonusGame2() : BonusScreen("playoff4") {}

} // namespace screen
