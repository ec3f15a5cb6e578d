/*
 * Builds the opening, win-count and closing sections of a spin dump as separate strings, so that a
 * derived record can put its own lines between them. The opening leaves a brace open that only
 * dumpClosing closes, so a complete dump needs both, in that order.
 */
#include "results/concrete/SpinResults.h"

#include "results/concrete/RecordText.h"

using recordText::boolText;
using recordText::labelLine;
using recordText::listText;

std::string SpinResults::dumpOpening(std::string_view className, bool fromPoints) const {
    std::string text = "[";
    text += className;
    text += "]\n{\n";
    text += labelLine("gameId:", std::to_string(_gameId), LABEL_WIDTH);
    text += labelLine("stake:", _stake.toString(), LABEL_WIDTH);
    text += labelLine("fromPoints:", boolText(fromPoints), LABEL_WIDTH);
    text += labelLine("reelPositions:", listText(_reelPositions), LABEL_WIDTH);
    return text;
}

std::string SpinResults::dumpWinCounts() const {
    return labelLine("totalWinnings:", std::to_string(_totalWinnings), LABEL_WIDTH) +
           labelLine("hasWinlines:", boolText(hasWinlines()), LABEL_WIDTH) +
           labelLine("numWinlines:", std::to_string(_winlineWins.size()), LABEL_WIDTH);
}

std::string SpinResults::dumpClosing() const {
    std::string text;
    for (std::size_t i = 0; i < _winlineWins.size(); ++i) {
        text += "  - win[";
        // Numbered from 1 by place in the list, which is not the line id.
        text += std::to_string(i + 1);
        text += "]: ";
        // Each entry is dereferenced unchecked, so the list must hold no null pointers.
        text += _winlineWins[i]->toString();
        text += "\n";
    }
    text += labelLine("hasScatterWin:", boolText(_hasScatterWin), LABEL_WIDTH);
    text += labelLine("scatterWinline:", std::to_string(_scatterWinlineID), LABEL_WIDTH);
    text += "}\n";
    return text;
}
