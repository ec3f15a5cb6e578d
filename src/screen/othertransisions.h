#pragma once
// The reels' own easing curves, registered by name in the platform's registry of easing curves.
// A spin names its curve; the tween takes whatever is registered under that name.

#include <string_view>

namespace screen {

class othertransisions {
public:
    othertransisions() = delete; // static members only

    static constexpr std::string_view WHEEL_IN_BOUNCE = "WheelInBounce";
    static constexpr std::string_view WHEEL_IN_BOUNCE2 = "WheelInBounce2";
    static constexpr std::string_view WHEEL_OUT_BOUNCE = "WheelOutBounce";
    static constexpr std::string_view WHEEL_IN_OUT_BOUNCE = "WheelInOutBounce";
    static constexpr std::string_view WHEEL_IN_OUT_BOUNCE2 = "WheelInOutBounce2";
    static constexpr std::string_view EASE_OUT_BACK = "easeOutBack";
    // The constant's name and the curve's name differ on purpose.
    static constexpr std::string_view WHEEL_OUT_BOUNCE_PLAIN = "WheelInOutBouncePlain";
    static constexpr std::string_view JI_JI = "JI_JI";
    static constexpr std::string_view EASE_OUT_ELASTIC = "easeOutElastic";
    static constexpr std::string_view JI_JI2 = "JI_JI2";

    // Registers the ten curves under their names, in the order above, replacing any curve of
    // the same name (the stock "easeOutBack" and "easeOutElastic" included) for the whole app.
    static void RegisterDefaults();
};

} // namespace screen
