/*
 * Shows one of up to four pictures with an optional label, and turns touches into the "triggered"
 * event. Touch phases and setEnabled choose a state, and refresh() derives the whole look from the
 * state and the stored fields, so most setters just store a value and call it. Picture and label
 * sit in an inner sprite that shrinks while pressed, while the button's own box keeps its size.
 */
#include "platform/display/Button.h"

#include "platform/display/Touch.h"

namespace platform {

// body_ can read up_ because up_ is declared, and so initialised, before it. The box takes its
// size from this first up picture; pictures set later are stretched into it. With no up picture
// the box stays 0 x 0 until a size is set.
Button::Button(TexturePtr up, std::string label, TexturePtr down, TexturePtr over,
               TexturePtr disabled)
    : up_(std::move(up)), down_(std::move(down)), over_(std::move(over)),
      disabled_(std::move(disabled)), labelText_(std::move(label)),
      contents_(std::make_shared<Sprite>()), body_(std::make_shared<Image>(up_)) {
    if (up_) {
        boxWidth_ = static_cast<float>(up_->width());
        boxHeight_ = static_cast<float>(up_->height());
    }
    contents_->addChild(body_);
    addChild(contents_);
    addEventListener(events::TOUCH, this, &Button::onTouch);
    refresh();
}

// Disabling during a press abandons it: onTouch then ignores the release, so nothing triggers.
void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    setState(enabled ? State::Up : State::Disabled);
}

void Button::setScaleWhenDown(float v) {
    scaleWhenDown_ = v;
    refresh();
}

void Button::trigger() {
    dispatchEventWith(events::TRIGGERED, true);
}

void Button::setUpState(TexturePtr t) {
    up_ = std::move(t);
    refresh();
}
void Button::setDownState(TexturePtr t) {
    down_ = std::move(t);
    refresh();
}
void Button::setOverState(TexturePtr t) {
    over_ = std::move(t);
    refresh();
}
void Button::setDisabledState(TexturePtr t) {
    disabled_ = std::move(t);
    refresh();
}

void Button::setLabel(std::string text) {
    labelText_ = std::move(text);
    refresh();
}

void Button::setTextFormat(TextFormat format) {
    format_ = std::move(format);
    refresh();
}

void Button::setColor(std::uint32_t rgb) {
    color_ = rgb & 0xFFFFFF;
    body_->setColor(color_);
}

// The width is given in the parent's space but stored unscaled: 200 at scaleX 2 makes a box of
// 100. A zero scale stores the value as it is, avoiding a division by zero.
void Button::setWidth(float v) {
    boxWidth_ = scaleX() != 0 ? v / scaleX() : v;
    refresh();
}

void Button::setHeight(float v) {
    boxHeight_ = scaleY() != 0 ? v / scaleY() : v;
    refresh();
}

// Includes the full box so that the bounds do not shrink along with the contents during a press.
Rect Button::contentBoundsThrough(const Matrix& toSpace) const {
    return transformedBox(toSpace, {0, 0, boxWidth_, boxHeight_})
        .united(Sprite::contentBoundsThrough(toSpace));
}

const TexturePtr& Button::pictureFor(State state) const {
    switch (state) {
    case State::Down:
        return down_ ? down_ : up_;
    case State::Over:
        return over_ ? over_ : down_ ? down_ : up_;
    case State::Disabled:
        return disabled_ ? disabled_ : up_;
    case State::Up:
        break;
    }
    return up_;
}

void Button::setState(State state) {
    if (state != state_) {
        state_ = state;
        refresh();
    }
}

// Safe to call repeatedly, since it recomputes everything instead of adjusting the last look.
void Button::refresh() {
    const TexturePtr& picture = pictureFor(state_);
    // setTexture resets the image to the picture's own size, so the scales must be worked out
    // afterwards: an 80 wide picture in a 120 wide box gets 1.5.
    body_->setTexture(picture);
    if (picture && picture->width() > 0 && picture->height() > 0) {
        body_->setScaleX(boxWidth_ / static_cast<float>(picture->width()));
        body_->setScaleY(boxHeight_ / static_cast<float>(picture->height()));
    }
    body_->setColor(color_);
    const float s = state_ == State::Down ? scaleWhenDown_ : 1.0f;
    contents_->setScale(s);
    // Half of the lost size on each side keeps the contents centred: a box of 100 at 0.9 moves by
    // 5 and covers 5 to 95.
    contents_->setPosition(boxWidth_ * (1 - s) / 2, boxHeight_ * (1 - s) / 2);
    // The field is made for the first non-empty text and then kept; clearing the label later only
    // empties it.
    if (!labelText_.empty() && !labelField_)
        labelField_ = contents_->addChild(std::make_shared<TextField>(0, 0));
    if (labelField_) {
        labelField_->setWidth(boxWidth_);
        labelField_->setHeight(boxHeight_);
        labelField_->setText(labelText_);
        labelField_->setFormat(format_);
    }
}

// Tests the full box, not the shrunken contents, so a release near the edge of a pressed button
// still counts.
bool Button::isOver(const Touch& touch) const {
    return Rect{0, 0, boxWidth_, boxHeight_}.contains(touch.location(*this));
}

void Button::onTouch(Event& event) {
    if (!enabled_)
        return;
    const Touch* touch = static_cast<TouchEvent&>(event).getTouch(this);
    if (!touch) { // the pointer left, or someone else took the touch over
        setState(State::Up);
        return;
    }
    switch (touch->phase) {
    case TouchPhase::Hover:
        setState(State::Over);
        break;
    case TouchPhase::Began:
        setState(State::Down);
        break;
    case TouchPhase::Moved:
        // Dragging off lifts the button and dragging back presses it again; only the place of
        // release decides whether it triggers.
        setState(isOver(*touch) ? State::Down : State::Up);
        break;
    case TouchPhase::Ended: {
        const bool over = isOver(*touch);
        // The state is settled before the event goes out, so a listener that disables the button
        // does not have its change overwritten.
        setState(State::Up);
        if (over)
            trigger();
        break;
    }
    case TouchPhase::Stationary:
        break;
    }
}

} // namespace platform
