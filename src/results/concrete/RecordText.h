#pragma once
// Pieces of the records' debug dumps.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace recordText {

// "true" or "false".
inline const char* boolText(bool value) {
    return value ? "true" : "false";
}
// The elements joined by "," with no spaces; empty for an empty list.
std::string listText(const std::vector<std::uint32_t>& values);
std::string listText(const std::vector<bool>& values);
// Two spaces and the label, spaces up to the given width, the value and a line feed.
std::string labelLine(std::string_view label, std::string_view value, std::size_t width);

} // namespace recordText
