#pragma once
// A push button: up, down, over and disabled pictures, an optional label, and the bubbling
// "triggered" event when a touch that began on it ends over it.

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/Touch.h"
#include "platform/text/TextField.h"

#include <cstdint>
#include <string>

namespace platform {

class Button : public Sprite {
public:
    enum class State { Up, Down, Over, Disabled };

    // A button the size of its up picture. Without a down picture the up picture serves while
    // pressed; without an over picture the down one serves while hovered.
    explicit Button(TexturePtr up, std::string label = {}, TexturePtr down = nullptr,
                    TexturePtr over = nullptr, TexturePtr disabled = nullptr);

    bool enabled() const { return enabled_; }
    // A disabled button shows its disabled picture (else the up one) and ignores touches, which
    // it still takes from whatever lies beneath.
    void setEnabled(bool enabled);
    State state() const { return state_; }
    // The picture shown in the current state.
    const TexturePtr& currentPicture() const { return pictureFor(state_); }
    // The scale about the centre while pressed (0.9 unless set; 1 keeps the size).
    float scaleWhenDown() const { return scaleWhenDown_; }
    void setScaleWhenDown(float v);
    // Fires "triggered" from code, whatever the state.
    void trigger();

    void setUpState(TexturePtr t);
    void setDownState(TexturePtr t);
    void setOverState(TexturePtr t);
    void setDisabledState(TexturePtr t);
    const TexturePtr& upState() const { return up_; }

    const std::string& label() const { return labelText_; }
    void setLabel(std::string text);
    // The label's format (centred both ways in the button unless set otherwise).
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(TextFormat format);
    // Tint of the pictures (0xRRGGBB), readable back.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);

    // Width and height stretch the pictures and the label box; they do not scale the label.
    void setWidth(float v) override;
    void setHeight(float v) override;

protected:
    Rect contentBoundsThrough(const Matrix& toSpace) const override;

private:
    void onTouch(Event& event);
    void setState(State state);
    void refresh();
    bool isOver(const Touch& touch) const;
    const TexturePtr& pictureFor(State state) const;

    TexturePtr up_, down_, over_, disabled_;
    std::string labelText_;
    TextFormat format_;
    std::uint32_t color_ = 0xFFFFFF;
    float boxWidth_ = 0, boxHeight_ = 0;
    float scaleWhenDown_ = 0.9f;
    bool enabled_ = true;
    State state_ = State::Up;
    std::shared_ptr<Sprite> contents_;
    std::shared_ptr<Image> body_;
    std::shared_ptr<TextField> labelField_;
};

using ButtonPtr = std::shared_ptr<Button>;

} // namespace platform
