/*
 * Moves a reel by tweening one cursor and deriving each row's picture and height from it on every
 * update. A spin joins the rows' old values and new ones into a circular list, and a spare image
 * fills the gap that opens at the edge. The target goes into that list while its entries are
 * hidden, so the reel rolls onto it without a visible swap. At the end the landed values return to
 * the rows, the spin's state is cleared and the reel reports its stop.
 */
#include "screen/movingcontrols.h"

#include "platform/time/Clock.h"
#include "platform/time/Tween.h"
#include "screen/setimages.h"

#include <algorithm>
#include <cmath>

namespace screen {
namespace {

constexpr double kTimeShare = 0.85; // a spin lasts this share of its nominal duration

platform::Juggler& juggler() {
    return platform::Clock::main().juggler();
}

// Whole steps travelled, truncated toward zero (so minus the whole steps of -c when c < 0).
std::int64_t wholeSteps(double c, double step) {
    // With a step of 100, 250 gives 2 and -250 gives -2, where rounding down would give -3. This
    // matches fmod, whose remainder (-50) keeps the cursor's sign.
    return std::int64_t(std::trunc(std::trunc(c) / step));
}

} // namespace

movingcontrols::movingcontrols(setimages& wheel) : moving(wheel) {}

// The tween's callbacks capture this controller, so it must leave the juggler first.
movingcontrols::~movingcontrols() {
    if (tween_) {
        juggler().remove(tween_.get());
    }
}

// Call once per spin: a second call before the end would read back the -1 markers in place of the
// rows' values.
void movingcontrols::SetIcons(std::vector<std::int32_t> values) {
    values_.clear();
    for (const auto& row : wheel->img_icons) {
        values_.push_back(row->value);
        row->value = -1;
    }
    values_.insert(values_.end(), values.begin(), values.end());
    state_ = _READY_;
}

void movingcontrols::SetTransition(std::string transition, std::int32_t off_icons,
                                   double duration) {
    transition_ = std::move(transition);
    offIcons_ = off_icons;
    duration_ = duration;
    if (tween_ && !tween_->isComplete()) {
        juggler().remove(tween_.get()); // a spin replaced before its end must not go on
    }
    tween_ = std::make_shared<platform::Tween>(duration_, transition_);
}

void movingcontrols::BeginRotation(double delay, double point_of_loop, double /*d_speed*/) {
    removeSpare();
    spare_ = std::make_shared<Icon>(-1, std::make_shared<platform::Image>(wheel->picture(0)));
    spare_->image->setX(0);
    // One step above the top row, just out of the way until the first update places it.
    spare_->image->setY(float(-wheel->offy() - wheel->icon_height()));
    wheel->addChild(spare_->image);

    if (!tween_) {
        tween_ = std::make_shared<platform::Tween>(duration_, transition_);
    }
    tween_->reset(kTimeShare * duration_, transition_);
    // With an offy of 0, 20 icons of 100 pixels end at 2000, exactly 20 steps, which is what
    // end_rotation needs to record the values.
    tween_->animate([this] { return cursor_; }, [this](double c) { set_cursor_rotation(c); },
                    double(offIcons_) * wheel->icon_height());
    tween_->setDelay(delay);
    tween_->onUpdate([this] { checkLoopPoint(); });
    tween_->onComplete([this] { end_rotation(); });

    // The old target and state are dropped here, so setTarget and gotAnswer must come after this
    // call.
    target_.reset();
    targetWritten_ = false;
    pointOfLoop_ = point_of_loop;
    state_ = _MAIN_PHASE_;
    wheel->state = setimages::_ROTATING_;
    juggler().add(tween_);
}

void movingcontrols::setTarget(std::vector<std::int32_t> values) {
    target_ = std::move(values);
    targetWritten_ = false;
}

void movingcontrols::setTarget(std::int32_t top, std::int32_t middle, std::int32_t bottom) {
    setTarget(std::vector<std::int32_t>{top, middle, bottom});
}

void movingcontrols::gotAnswer() {
    state_ = _GOT_ANSWER_;
}

void movingcontrols::set_cursor_rotation(double c) {
    update_rotation(c);
    cursor_ = c;
}

// With a step of 100, three rows, six values and c = 250, k is 2 and rem is 50. The rows show
// entries 4, 5 and 0 at 50, 150 and 250, and the spare shows entry 3 at -50.
void movingcontrols::update_rotation(double c) {
    if (values_.empty()) {
        return; // no spin prepared: nothing to lay out
    }
    const double step = this->step();
    const std::int64_t k = wholeSteps(c, step);
    const double rem = std::fmod(c, step);
    const auto rows = std::int64_t(wheel->img_icons.size());
    for (std::int64_t i = 0; i < rows; ++i) {
        show(*wheel->img_icons[std::size_t(i)]->image, entryFor(i, k), step * double(i) + rem);
    }
    if (spare_) {
        // Moving down opens a gap above the top row, moving up one below the last; at c = -250 the
        // spare shows entry 5 at 250.
        if (c >= 0) {
            show(*spare_->image, entryFor(-1, k), rem - step);
        } else {
            const double t = std::trunc(-c);
            show(*spare_->image, entryFor(rows, k), step * double(rows) - std::fmod(t, step));
        }
    }
    writeTargetIfHidden(k, c);
}

void movingcontrols::end_rotation() {
    // Rounded up as show does with positions, so a cursor a hair short of the end still counts as
    // landed. Off a step boundary no entry belongs to a row, and the values stay -1.
    const double cEnd = std::ceil(cursor_);
    const double step = this->step();
    if (!values_.empty() && std::fmod(cEnd, step) == 0.0) {
        const auto k = std::int64_t(cEnd / step);
        const auto rows = std::int64_t(wheel->img_icons.size());
        for (std::int64_t i = 0; i < rows; ++i) {
            wheel->img_icons[std::size_t(i)]->value = values_[std::size_t(entryFor(i, k))];
        }
    }
    removeSpare();
    values_.clear();
    cursor_ = 0; // the rows stay where the last frame put them
    target_.reset();
    targetWritten_ = false;
    state_ = _READY_;
    // Dispatched last, because a listener may start the next spin at once and the clearing above
    // would wipe it.
    moving::end_rotation();
}

double movingcontrols::step() const {
    return wheel->icon_height() + wheel->offy();
}

std::int64_t movingcontrols::entryFor(std::int64_t row, std::int64_t k) const {
    // Larger k means earlier entries, wrapping at the list's start. The list must not be empty, or
    // the modulo divides by zero.
    return trueModulo(row - k, std::int64_t(values_.size()));
}

bool movingcontrols::inView(std::int64_t entry, std::int64_t k, double c) const {
    const auto rows = std::int64_t(wheel->img_icons.size());
    for (std::int64_t i = 0; i < rows; ++i) {
        if (entryFor(i, k) == entry) {
            return true;
        }
    }
    // The spare is visible too, on the side that the cursor's sign selects.
    return entry == (c >= 0 ? entryFor(-1, k) : entryFor(rows, k));
}

void movingcontrols::writeTargetIfHidden(std::int64_t k, double c) {
    if (!target_ || target_->empty() || targetWritten_) {
        return;
    }
    const auto rows = std::min(std::size_t(wheel->img_icons.size()), target_->size());
    std::vector<std::int64_t> landing;
    for (std::size_t i = 0; i < rows; ++i) {
        // Entries that the rows will show after the full travel: 20 steps over 26 values land on
        // 6, 7 and 8. A target shorter than the rows replaces just the top ones.
        landing.push_back(entryFor(std::int64_t(i), offIcons_));
    }
    if (std::any_of(landing.begin(), landing.end(),
                    [&](std::int64_t entry) { return inView(entry, k, c); })) {
        return; // a picture in view is never replaced
    }
    for (std::size_t i = 0; i < rows; ++i) {
        values_[std::size_t(landing[i])] = (*target_)[i];
    }
    targetWritten_ = true;
}

void movingcontrols::show(platform::Image& image, std::int64_t entry, double y) const {
    // A value without a picture, such as -1, leaves the previous texture in place.
    if (auto texture = wheel->picture(values_[std::size_t(entry)])) {
        image.setTexture(texture);
    }
    image.setY(float(std::ceil(y)));
}

void movingcontrols::removeSpare() {
    if (spare_) {
        spare_->image->removeFromParent();
        spare_.reset();
    }
}

// Changes the state alone, not the motion. The check on the total time also guards the division
// below.
void movingcontrols::checkLoopPoint() {
    if (pointOfLoop_ == -1 || state_ != _GOT_ANSWER_ || !tween_ || tween_->totalTime() <= 0) {
        return;
    }
    if (tween_->currentTime() / tween_->totalTime() >= pointOfLoop_) {
        state_ = _STOPPING_;
    }
}

} // namespace screen
