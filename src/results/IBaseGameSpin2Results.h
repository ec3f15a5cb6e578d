#pragma once
// The record of a base-game spin 2 or of a nudge after it; carries no hold flags.

#include "results/IBaseGameSpinResults.h"

class IBaseGameSpin2Results : public virtual IBaseGameSpinResults {};
