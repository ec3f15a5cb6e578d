/*
 * Builds the text form of one winning line, such as
 * WinlineWin:{ID:14,amountWon:400,sym:orange(3),wintype:3}, from the fields as they stand, without
 * checking any of them.
 */
#include "results/concrete/WinlineWin.h"

std::string WinlineWin::toString() const {
    std::string text = "WinlineWin:{ID:";
    text += std::to_string(_winlineID);
    text += ",amountWon:";
    text += std::to_string(_amountWon);
    text += ",sym:";
    text += _symbolName;
    text += "(";
    text += std::to_string(_symbol);
    text += "),wintype:";
    text += std::to_string(_wintype);
    text += "}";
    return text;
}
