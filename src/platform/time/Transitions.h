#pragma once
// The registry of named easing curves that tweens look up by name. It starts with the stock
// curves (linear, cubic ease-in/out, back, elastic, bounce and their in-out/out-in forms);
// registering a name replaces whatever curve was held under it, stock names included.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Transitions {
public:
    // Maps the fraction of a tween's time elapsed (0 to 1) to the fraction of its change applied.
    using Curve = std::function<double(double ratio)>;

    Transitions() = delete;

    // Registers a curve under a name, replacing any curve of that name. An empty curve throws
    // std::invalid_argument.
    static void registerTransition(std::string name, Curve curve);
    // The curve registered under a name; throws std::invalid_argument naming an unknown one.
    static const Curve& get(std::string_view name);
    // True when a curve is registered under the name.
    static bool has(std::string_view name);
    // Drops every registered curve and restores the stock ones (for tests).
    static void resetToStock();

    // Stock curve names.
    static constexpr std::string_view LINEAR = "linear";
    static constexpr std::string_view EASE_IN = "easeIn";
    static constexpr std::string_view EASE_OUT = "easeOut";
    static constexpr std::string_view EASE_IN_OUT = "easeInOut";
    static constexpr std::string_view EASE_OUT_IN = "easeOutIn";
    static constexpr std::string_view EASE_IN_BACK = "easeInBack";
    static constexpr std::string_view EASE_OUT_BACK = "easeOutBack";
    static constexpr std::string_view EASE_IN_OUT_BACK = "easeInOutBack";
    static constexpr std::string_view EASE_OUT_IN_BACK = "easeOutInBack";
    static constexpr std::string_view EASE_IN_ELASTIC = "easeInElastic";
    static constexpr std::string_view EASE_OUT_ELASTIC = "easeOutElastic";
    static constexpr std::string_view EASE_IN_OUT_ELASTIC = "easeInOutElastic";
    static constexpr std::string_view EASE_OUT_IN_ELASTIC = "easeOutInElastic";
    static constexpr std::string_view EASE_IN_BOUNCE = "easeInBounce";
    static constexpr std::string_view EASE_OUT_BOUNCE = "easeOutBounce";
    static constexpr std::string_view EASE_IN_OUT_BOUNCE = "easeInOutBounce";
    static constexpr std::string_view EASE_OUT_IN_BOUNCE = "easeOutInBounce";
};

} // namespace platform
