/*
 * Checks the padding functions against a table of cases, and the constant of spaces they come
 * with.
 */
#include "util/StringPad.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringPad, PadsOrLeavesTheText) {
    struct Case {
        bool centre;
        const char* text;
        std::size_t width;
        std::string expected;
    };
    // When centring leaves an odd number of spaces, the extra one goes behind: "ab" in 7 has five
    // to share, two before and three after. Text as wide as the field or wider comes back uncut.
    const Case cases[] = {
        {true, "ab", 7, "  ab   "},
        {true, "abc", 4, "abc "},
        {true, "", 4, "    "},
        {true, "abcdefg", 5, "abcdefg"},
        {true, "x", 50, std::string(24, ' ') + "x" + std::string(25, ' ')},
        {false, "ab", 5, "   ab"},
        {false, "abc", 3, "abc"},
        {false, "abc", 1, "abc"},
    };
    for (const Case& c : cases) {
        const std::string padded = c.centre ? StringPad::padWhiteCenter(c.text, c.width)
                                            : StringPad::padWhiteRight(c.text, c.width);
        EXPECT_EQ(padded, c.expected) << c.text << " in " << c.width;
    }
}

TEST(StringPad, WhiteIsFortySpaces) {
    EXPECT_EQ(StringPad::WHITE, std::string(40, ' '));
}

} // namespace
