/*
 * Assembles the base-game dump by slotting hold flags, nudges and state between the sections that
 * SpinResults supplies.
 */
#include "results/concrete/BaseGameSpinResults.h"

#include "results/concrete/RecordText.h"

bool BaseGameSpinResults::hasHolds() const {
    // The size test comes first because a spin-2 record has no flags, and indexing an empty vector
    // is undefined.
    return _holdsPattern.size() >= 3 && (_holdsPattern[0] || _holdsPattern[1] || _holdsPattern[2]);
}

std::string BaseGameSpinResults::dump(std::string_view className, bool withHolds) const {
    using recordText::labelLine;
    std::string text = dumpOpening(className, _fromPoints);
    if (withHolds) {
        text += labelLine("autoholds:", recordText::listText(_holdsPattern), LABEL_WIDTH);
    }
    text += labelLine("numNudges:", std::to_string(_numNudges), LABEL_WIDTH);
    text += dumpWinCounts();
    text += labelLine("state:", std::to_string(_state), LABEL_WIDTH);
    text += dumpClosing();
    return text;
}
