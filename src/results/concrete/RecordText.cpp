/*
 * Formats lists and aligned label lines for the record dumps.
 */
#include "results/concrete/RecordText.h"

namespace recordText {

std::string listText(const std::vector<std::uint32_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The comma goes before each element but the first, so none trails.
        text += (i == 0 ? "" : ",");
        text += std::to_string(values[i]);
    }
    return text;
}

std::string listText(const std::vector<bool>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : ",");
        text += boolText(values[i]);
    }
    return text;
}

std::string labelLine(std::string_view label, std::string_view value, std::size_t width) {
    std::string line = "  ";
    line += label;
    // The indent counts towards the width; a label that already fills it is neither cut nor
    // padded, and the value follows directly.
    if (line.size() < width) {
        line.append(width - line.size(), ' ');
    }
    line += value;
    line += '\n';
    return line;
}

} // namespace recordText
