/*
 * Decodes one sequence at a time: the lead byte gives the length, each following byte adds six
 * bits, and the value must pass range checks before it is kept.
 */
#include "platform/text/Utf8.h"

namespace platform {

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        char32_t cp = extra == 0   ? lead
                      : extra == 1 ? lead & 0x1F
                      : extra == 2 ? lead & 0x0F
                                   : lead & 0x07;
        // Keeps the loop below from reading past the end when the text stops inside a sequence.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            if ((byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
        }
        static const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values beyond Unicode: C0 80 yields 0, below the
        // 0x80 that two bytes must reach. Testing ok first keeps a length of -1 from indexing the
        // table.
        if (ok && (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Stepping a single byte lets a valid character right after a bad lead still be
            // decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace platform
