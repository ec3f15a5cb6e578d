#pragma once
// How a text field sets its text: font name, size in stage pixels, colour and alignment.

#include <cstdint>
#include <string>

namespace platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextFormat {
    std::string font;
    float size = 12;
    std::uint32_t color = 0x000000; // 0xRRGGBB
    HAlign horizontal = HAlign::Center;
    VAlign vertical = VAlign::Center;

    bool operator==(const TextFormat&) const = default;
};

} // namespace platform
