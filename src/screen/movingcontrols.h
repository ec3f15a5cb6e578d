#pragma once
// The spin controller of one reel. A spin, a nudge or a pause is one tween of the cursor, the
// distance in pixels travelled since the spin began. Every frame the rows are laid out from the
// cursor alone, reading the pictures from the circular list of rotation values; the pictures
// to land on are written into that list once, while none of their entries is on screen.
//
// Calling order, all before the next frame: SetIcons, SetTransition, BeginRotation, setTarget
// (when a target is wanted), gotAnswer.

#include "screen/Icon.h"
#include "screen/moving.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Tween;
}

namespace screen {

// x modulo r, from 0 to r - 1 whatever the sign of x (r > 0).
constexpr std::int64_t trueModulo(std::int64_t x, std::int64_t r) {
    const std::int64_t m = x % r;
    return m < 0 ? m + r : m;
}

class movingcontrols : public moving {
public:
    static constexpr std::int32_t _INITIALIZED_ = 0;
    static constexpr std::int32_t _READY_ = 1;
    static constexpr std::int32_t _MAIN_PHASE_ = 2;
    static constexpr std::int32_t _GOT_ANSWER_ = 3;
    static constexpr std::int32_t _STOPPING_ = 4;

    explicit movingcontrols(setimages& wheel);
    ~movingcontrols() override;

    // Fills the rotation values for the next spin: the rows' current values, top to bottom,
    // then `values`. The rows' values become -1 until the spin ends.
    void SetIcons(std::vector<std::int32_t> values);
    template <std::integral... V> void SetIcons(V... values) {
        SetIcons(std::vector<std::int32_t>{std::int32_t(values)...});
    }
    // Names the easing curve, the row heights to travel and the nominal duration in seconds.
    void SetTransition(std::string transition, std::int32_t off_icons, double duration);
    // Starts the spin after `delay` seconds; it lasts 0.85 x the nominal duration. From the
    // first frame at or past `point_of_loop` (a fraction of the spin's time; -1 for none) an
    // answered spin counts as stopping. `d_speed` is accepted and not used.
    void BeginRotation(double delay, double point_of_loop = -1, double d_speed = 0);
    // The pictures to land on, top row first.
    void setTarget(std::vector<std::int32_t> values);
    void setTarget(std::int32_t top, std::int32_t middle, std::int32_t bottom);
    void gotAnswer() override;

    // Lays the reel out for cursor `c` and writes the pending target when none of its entries
    // is in view.
    void update_rotation(double c);
    // Ends the spin: records the pictures shown in the rows' values, clears the spin and makes
    // the reel report "end_rotation".
    void end_rotation() override;

    double cursor_rotation() const { return cursor_; }
    // Lays the reel out for `c`, then keeps it.
    void set_cursor_rotation(double c);
    const std::vector<std::int32_t>& rotation_values() const { return values_; }
    std::int32_t state() const { return state_; }

private:
    double step() const;
    // Index into the rotation values of the entry that row `row` shows at whole steps `k`
    // (the spare below the last row is row N, the spare above row 0 is row -1).
    std::int64_t entryFor(std::int64_t row, std::int64_t k) const;
    bool inView(std::int64_t entry, std::int64_t k, double c) const;
    void writeTargetIfHidden(std::int64_t k, double c);
    void show(platform::Image& image, std::int64_t entry, double y) const;
    void removeSpare();
    void checkLoopPoint();

    std::vector<std::int32_t> values_;
    double cursor_ = 0;
    std::int32_t offIcons_ = 0;
    double duration_ = 0;
    std::string transition_ = "linear";
    std::shared_ptr<platform::Tween> tween_;
    std::optional<std::vector<std::int32_t>> target_;
    bool targetWritten_ = false;
    std::shared_ptr<Icon> spare_;
    double pointOfLoop_ = -1;
    std::int32_t state_ = _INITIALIZED_;
};

} // namespace screen
