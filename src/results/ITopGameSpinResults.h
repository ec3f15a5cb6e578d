#pragma once
// The record of one top-game spin on all 27 lines.

#include "results/ISpinResults.h"

class ITopGameSpinResults : public virtual ISpinResults {};
