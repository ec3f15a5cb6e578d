#pragma once
// Space padding for the engine's debug texts.

#include <cstddef>
#include <string>
#include <string_view>

class StringPad {
public:
    // Forty spaces, the padding the debug texts are cut from.
    static constexpr std::string_view WHITE = "                                        ";

    // Returns s preceded by spaces up to width w; s unchanged when it is not shorter than w.
    static std::string padWhiteRight(std::string_view s, std::size_t w);
    // Returns s centred in width w (the odd space goes after it); s unchanged when not shorter.
    static std::string padWhiteCenter(std::string_view s, std::size_t w);
};
