#pragma once
// A box of text: word-wrapped UTF-8 set in a registered font and aligned in the box. Bitmap
// fonts draw glyph quads from their picture, scaled to the size and tinted by the colour;
// TrueType fonts are rendered through SDL_ttf into a picture made again only when the text, the
// format, the box or the registered fonts change. Text is clipped to the box. A field that
// shrinks to fit never wraps: text wider than the box (or than the range it is given) is set
// smaller, to that width.

#include "platform/display/DisplayObject.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/TextFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SDL_Surface;

namespace platform {

class TextField : public DisplayObject {
public:
    TextField(float width, float height, std::string text = {}, TextFormat format = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const TextFormat& format() const { return format_; }
    void setFormat(TextFormat format);
    // On: the text stays on its lines (only a newline breaks one) and, when it is wider than
    // the box (or the fit range below), is scaled down uniformly to that width, aligned as the
    // format says. Text that fits is laid out exactly as with wrapping.
    void setShrinkToFit(bool on);
    // Where text that shrinks to fit must lie across the field: from `left` of the field's own
    // space, `width` wide (by default the box's width), for a box drawn inside a frame whose
    // opening is narrower than the box. Text that, laid out as a wrapping field lays it out,
    // lies inside the range keeps that layout; other text is set inside the range, as small as
    // it must, and aligned in it as the format says.
    void setFitRange(float left, float width);
    // Width and height set the box, not the scale.
    void setWidth(float v) override;
    void setHeight(float v) override;
    // Where the laid-out text lies in the field's own space (before clipping to the box);
    // empty when nothing is drawn.
    Rect textBounds() const;

    // Makes a bitmap font available under `name` (a name registered again is replaced).
    static void registerBitmapFont(std::shared_ptr<BitmapFont> font, std::string name);
    // Makes TrueType font bytes available under `name`; the bytes must live for the run.
    static void registerTrueTypeFont(std::string name, std::span<const unsigned char> ttf);
    // Forgets every font (for tests).
    static void unregisterAllFonts();

protected:
    Rect naturalRect() const override { return {0, 0, boxWidth_, boxHeight_}; }
    void draw(Painter& painter, const Matrix& global, float alpha) const override;

private:
    struct Piece {
        Rect local;  // in the field's space
        Rect source; // pixels of the root picture
    };
    void refresh() const;
    void layOutBitmap(const BitmapFont& font) const;
    void renderTrueType(const std::string& fontName) const;
    void renderTrueTypeToFit(const std::string& fontName) const;
    void placeRendered(SDL_Surface* surface, bool inRange) const;
    struct Range {
        float left, width;
    };
    Range fitRange() const;
    bool liesInFitRange(float left, float right) const;
    void invalidate() { laidOutFor_ = 0; }

    std::string text_;
    TextFormat format_;
    float boxWidth_, boxHeight_;
    bool shrinkToFit_ = false;
    float fitLeft_ = 0;
    float fitWidth_ = -1; // below 0: the box's width
    // Layout cache, rebuilt when stale.
    mutable std::uint64_t laidOutFor_ = 0;
    mutable TexturePtr picture_; // the font picture or the rendered text
    mutable std::vector<Piece> pieces_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

} // namespace platform
