/*
 * Dumps a win pattern as labelled lines of text, its reel patterns in binary without leading
 * zeros.
 */
#include "resultsGenerator/WinPattern.h"

namespace {

std::string binaryText(std::uint32_t value) {
    // The loop below never runs for 0 and would leave the text empty.
    if (value == 0) {
        return "0";
    }
    std::string digits;
    for (; value != 0; value >>= 1) {
        // The lowest bit comes off first, so each digit goes in front: 6 gives "0", "10", "110".
        digits.insert(digits.begin(), static_cast<char>('0' + (value & 1u)));
    }
    return digits;
}

} // namespace

std::string WinPattern::toString() const {
    std::string text = "WinPattern:\n{\n";
    const auto line = [&text](std::string_view label, std::string_view value) {
        text += label;
        text += value;
        text += "\n";
    };
    line("  winType: ", std::to_string(_winType));
    line("  name:    ", _winTypeName);
    line("  pat1:    ", binaryText(_pattern1));
    line("  pat2:    ", binaryText(_pattern2));
    line("  pat3:    ", binaryText(_pattern3));
    text += "}\n";
    return text;
}
