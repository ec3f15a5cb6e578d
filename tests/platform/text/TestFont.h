#pragma once
// A tiny bitmap font for tests: every glyph is a solid white 8 x 10 cell (font size 10, line
// height 12, glyphs 1 pixel below the line top, advance 8), so laid-out text is easy to measure.

#include "platform/text/BitmapFont.h"

#include <string>

namespace testfont {

inline std::string descriptor(const std::string& chars, int kerningAB = 0) {
    std::string xml = R"(<font><info face="cells" size="10"/><common lineHeight="12" base="10"/>)"
                      "<chars>";
    int i = 0;
    for (char c : chars) {
        xml += "<char id=\"" + std::to_string(static_cast<unsigned char>(c)) + "\" x=\"" +
               std::to_string((i % 8) * 8) + "\" y=\"" + std::to_string((i / 8) * 10) +
               "\" width=\"" + (c == ' ' ? "0" : "8") + "\" height=\"" + (c == ' ' ? "0" : "10") +
               "\" xoffset=\"0\" yoffset=\"1\" xadvance=\"8\"/>";
        ++i;
    }
    xml += "</chars>";
    if (kerningAB)
        xml += "<kernings><kerning first=\"65\" second=\"66\" amount=\"" +
               std::to_string(kerningAB) + "\"/></kernings>";
    return xml + "</font>";
}

inline platform::BitmapFontPtr make(const std::string& chars = " ABCDEFGH?", int kerningAB = 0) {
    const std::string xml = descriptor(chars, kerningAB);
    return platform::BitmapFont::fromXml(
        platform::Texture::solid(64, 64, 0xFFFFFFFF, "cells"),
        {reinterpret_cast<const unsigned char*>(xml.data()), xml.size()}, "cells");
}

} // namespace testfont
