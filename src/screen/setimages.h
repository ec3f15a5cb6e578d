#pragma once
// One reel: a column of picture rows seen through a window three rows high. The values a reel
// shows are indices into its own picture list; its spin controller moves the rows.

#include "platform/assets/Texture.h"
#include "platform/display/Sprite.h"
#include "screen/Icon.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace screen {

class moving;

class setimages : public platform::Sprite {
public:
    static constexpr std::int32_t _STABLE_ = 0;
    static constexpr std::int32_t _ROTATING_ = 1;
    static constexpr std::int32_t _PAUSED_ = 2; // declared for a paused reel; nothing sets it
    static constexpr std::string_view EVENT_END_ROTATION = "end_rotation";

    // A reel of `rows` rows over `textures`, rows `offy` pixels apart, starting at a random
    // place; picture `maskIcon` sizes the window. Throws std::invalid_argument when the list is
    // too short to start the reel.
    setimages(std::int32_t rows, std::vector<platform::TexturePtr> textures, double offy,
              std::int32_t maskIcon = 5);

    // A whole number from lo to hi inclusive, each equally likely (the shell's own generator).
    static double randomNumber(double lo, double hi);

    // The picture list; rows and the controller index it by value.
    std::vector<platform::TexturePtr> icons;
    // The rows, top to bottom.
    std::vector<std::shared_ptr<Icon>> img_icons;
    // _STABLE_ or _ROTATING_.
    std::int32_t state = _STABLE_;
    // The spin controller; the screen sets a new movingcontrols right after building the reel.
    std::shared_ptr<moving> rotation_handler;

    // Gap between rows in pixels.
    double offy() const { return offy_; }
    // Size of the first row's picture at construction: the reel's step and column width.
    std::int32_t icon_height() const { return iconHeight_; }
    std::int32_t icon_width() const { return iconWidth_; }

    // Picture `index` of the list, or nullptr when the index lies outside it.
    platform::TexturePtr picture(std::int64_t index) const;

private:
    double offy_;
    std::int32_t iconHeight_ = 0;
    std::int32_t iconWidth_ = 0;
};

} // namespace screen
