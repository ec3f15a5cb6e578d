#pragma once
// The prize of one base-game bonus game.

#include "results/IBonusResults.h"

class IBaseGameBonusResults : public virtual IBonusResults {};
