#pragma once
// The entries of a map ordered by std::string whose keys begin with a prefix.

#include <string_view>
#include <utility>

namespace platform {

// [first, last) of the keys of `map` that begin with `prefix`; the whole map when it is empty.
template <class Map> auto prefixRange(const Map& map, std::string_view prefix) {
    auto first = map.lower_bound(prefix);
    auto last = first;
    while (last != map.end() && std::string_view(last->first).starts_with(prefix))
        ++last;
    return std::pair{first, last};
}

} // namespace platform
