#pragma once
// The prize of one top-game bonus game.

#include "results/IBonusResults.h"

class ITopGameBonusResults : public virtual IBonusResults {};
