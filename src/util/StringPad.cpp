/*
 * Builds padded copies of short texts from chunks of one constant run of spaces.
 */
#include "util/StringPad.h"

namespace {

// Spaces come from WHITE; a wider pad than WHITE simply repeats it.
void appendSpaces(std::string& out, std::size_t count) {
    while (count > 0) {
        const std::size_t chunk = count < StringPad::WHITE.size() ? count : StringPad::WHITE.size();
        out.append(StringPad::WHITE.substr(0, chunk));
        count -= chunk;
    }
}

} // namespace

std::string StringPad::padWhiteRight(std::string_view s, std::size_t w) {
    // This test also keeps the unsigned w - s.size() below from wrapping round.
    if (s.size() >= w) {
        return std::string(s);
    }
    std::string out;
    out.reserve(w);
    appendSpaces(out, w - s.size());
    out.append(s);
    return out;
}

std::string StringPad::padWhiteCenter(std::string_view s, std::size_t w) {
    if (s.size() >= w) {
        return std::string(s);
    }
    // Halving rounds down: 3 characters in width 8 get 2 spaces before and 3 after.
    const std::size_t left = (w - s.size()) / 2;
    std::string out;
    out.reserve(w);
    appendSpaces(out, left);
    out.append(s);
    appendSpaces(out, w - s.size() - left);
    return out;
}
