#pragma once
// A forgiving UTF-8 decoder: malformed bytes decode to U+FFFD, one per byte.

#include <string>
#include <string_view>

namespace platform {

std::u32string decodeUtf8(std::string_view text);

} // namespace platform
