/*
 * Writes the short text dump shared by the bonus records.
 */
#include "results/concrete/BonusResults.h"

#include "results/concrete/RecordText.h"

std::string BonusResults::dump(std::string_view className) const {
    using recordText::labelLine;
    // The width includes the two-space indent: "gameId:" takes 9 columns with it and gets 8 spaces
    // of padding.
    constexpr std::size_t labelWidth = 17;
    std::string text = "[";
    text += className;
    text += "]\n{\n";
    text += labelLine("gameId:", std::to_string(_gameId), labelWidth);
    text += labelLine("stake:", _stake.toString(), labelWidth);
    text += labelLine("prizeValue:", std::to_string(_prizeValue), labelWidth);
    text += "}\n";
    return text;
}
