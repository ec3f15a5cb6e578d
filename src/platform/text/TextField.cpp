/*
 * Lays out and draws text fields from a registry of bitmap and TrueType fonts shared by the
 * process. Setters only mark a layout stale. The next draw or bounds query calls refresh(), which
 * also compares the registry's generation, picks the font and rebuilds the cached picture and
 * pieces. Bitmap text becomes one quad per inked glyph, while TrueType text becomes one rendered
 * picture with a single piece. draw() clips copies of those pieces to the box and tints them with
 * the format's colour.
 */
#include "platform/text/TextField.h"

#include "platform/render/Painter.h"
#include "platform/text/Utf8.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace platform {

namespace {

// The fonts of the run. Changing them bumps the generation so that every field lays out again.
struct FontRegistry {
    std::map<std::string, BitmapFontPtr> bitmap;
    // Kept in registration order, because the first entry stands in for unknown names. The spans
    // don't own their bytes.
    std::vector<std::pair<std::string, std::span<const unsigned char>>> trueType;
    // Keyed by name and point size; a null value records a font that failed to open.
    std::map<std::pair<std::string, int>, TTF_Font*> opened;
    std::set<std::string> reported;
    // Starts at 1 because a field uses 0 to mean "not laid out".
    std::uint64_t generation = 1;

    ~FontRegistry() { closeAll(); }
    void closeAll() {
        for (auto& [key, font] : opened)
            if (font)
                TTF_CloseFont(font);
        opened.clear();
    }
    // The result points into the vector, so it must not be kept across a registration.
    const std::span<const unsigned char>* trueTypeBytes(const std::string& name) const {
        for (const auto& [n, bytes] : trueType)
            if (n == name)
                return &bytes;
        return nullptr;
    }
    TTF_Font* open(const std::string& name, int size);
};

FontRegistry& fonts() {
    static FontRegistry registry;
    return registry;
}

// Returns a font owned by the registry, or null. Callers must not close it, since other fields may
// use the same entry.
TTF_Font* FontRegistry::open(const std::string& name, int size) {
    const auto key = std::make_pair(name, size);
    if (auto it = opened.find(key); it != opened.end())
        return it->second;
    TTF_Font* font = nullptr;
    const auto* bytes = trueTypeBytes(name);
    // SDL_ttf is started on first need; the check for an earlier start comes first because
    // TTF_Init counts its calls.
    if (bytes && (TTF_WasInit() || TTF_Init() == 0)) {
        // The stream reads the registered bytes in place, which is why they must outlive the
        // opened font.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The 1 makes SDL_ttf close the stream itself, even when opening fails.
        font = TTF_OpenFontRW(rw, 1, size);
    }
    if (!font)
        std::fprintf(stderr, "tarvelinapp: cannot open font \"%s\": %s\n", name.c_str(),
                     TTF_GetError());
    opened[key] = font; // a failure is remembered, not retried every frame
    return font;
}

// Clips a quad to `box`, shrinking its source in proportion. False when nothing is left.
bool clipToBox(Rect& local, Rect& source, const Rect& box) {
    const Rect kept = local.intersection(box);
    if (kept.empty())
        return false;
    // Source pixels per local unit. With local x -10 and width 40, source width 20 and a box
    // starting at 0, kx is 0.5: the source starts 5 pixels later and keeps 15 of its 20.
    const float kx = source.width / local.width, ky = source.height / local.height;
    source = {source.x + (kept.x - local.x) * kx, source.y + (kept.y - local.y) * ky,
              kept.width * kx, kept.height * ky};
    local = kept;
    return true;
}

// Room may be negative when the text is larger than its box: -20 centred gives -10, so it
// overhangs equally on both sides.
float alignOffset(float room, HAlign a) {
    return a == HAlign::Left ? 0 : a == HAlign::Center ? room / 2 : room;
}
float alignOffset(float room, VAlign a) {
    return a == VAlign::Top ? 0 : a == VAlign::Center ? room / 2 : room;
}

// One line of glyphs in font pixels.
struct Line {
    // The glyph is not null and points into the font's own table. x is the pen position with
    // kerning applied, before the glyph's xOffset.
    struct Placed {
        char32_t code;
        const Glyph* glyph;
        float x;
    };
    std::vector<Placed> glyphs;
    // Trailing spaces don't count, so they don't push centred or right-aligned text aside; a line
    // of spaces alone has width 0.
    float width() const {
        for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it)
            if (it->code != U' ')
                return it->x + it->glyph->xAdvance;
        return 0;
    }
    // What the line covers from its pen start: its advance and every glyph's ink.
    std::pair<float, float> extent() const {
        // Starting from 0 and the advance, ink can only widen the extent: a first glyph with
        // xOffset -2 makes left -2.
        float left = 0, right = width();
        for (const auto& placed : glyphs) {
            const Glyph& g = *placed.glyph;
            if (g.width <= 0 || g.height <= 0)
                continue;
            left = std::min(left, placed.x + g.xOffset);
            right = std::max(right, placed.x + g.xOffset + g.width);
        }
        return {left, right};
    }
};

float widestExtent(const std::vector<Line>& lines) {
    float widest = 0;
    for (const Line& line : lines) {
        const auto [left, right] = line.extent();
        widest = std::max(widest, right - left);
    }
    return widest;
}

// Greedy word wrap: a line breaks at its last space, or inside a word wider than the box.
std::vector<Line> wrapLines(const BitmapFont& font, const std::u32string& text, float maxWidth) {
    // There is at least one line, so lines.back() is valid from the start. A trailing newline
    // leaves an empty last line that still counts towards the height.
    std::vector<Line> lines(1);
    float pen = 0;
    char32_t previous = 0;
    const Glyph* fallback = font.glyph(U'?');
    for (char32_t code : text) {
        if (code == U'\n') {
            lines.emplace_back();
            pen = 0;
            previous = 0;
            continue;
        }
        const Glyph* g = font.glyph(code);
        // A missing space, tab or carriage return is dropped instead of being shown as a question
        // mark.
        if (!g && code != U' ' && code != U'\r' && code != U'\t') {
            g = fallback;
            code = U'?';
        }
        if (!g)
            continue; // nothing to show for it
        // Kerning is added before the width test, so the test sees where the glyph would really
        // stand.
        pen += font.kerning(previous, code);
        Line* line = &lines.back();
        // Spaces may hang past the edge without causing a break. The test for a non-empty line
        // lets a glyph wider than the box stand alone instead of breaking forever.
        if (code != U' ' && pen + g->xAdvance > maxWidth && !line->glyphs.empty()) {
            size_t space = line->glyphs.size();
            // Ends at the index just after the last space, or at 0 when the line has none.
            while (space > 0 && line->glyphs[space - 1].code != U' ')
                --space;
            Line next;
            if (space > 0) { // carry the word after the last space over
                // With advances of 10 and a limit of 45, "ab cde" overflows at d with the pen at
                // 40. c at 30 gives the shift, so c moves to 0 and d lands at 10. If the line ends
                // in a space there is no word to carry, and shifting by the pen itself starts the
                // next line at 0.
                const float shift = space < line->glyphs.size() ? line->glyphs[space].x : pen;
                for (size_t i = space; i < line->glyphs.size(); ++i)
                    next.glyphs.push_back(
                        {line->glyphs[i].code, line->glyphs[i].glyph, line->glyphs[i].x - shift});
                line->glyphs.resize(space);
                pen -= shift;
            } else {
                pen = 0;
            }
            lines.push_back(std::move(next));
            // The push may have reallocated the vector, so the pointer is taken again.
            line = &lines.back();
        }
        line->glyphs.push_back({code, g, pen});
        pen += g->xAdvance;
        previous = code;
    }
    return lines;
}

} // namespace

TextField::TextField(float width, float height, std::string text, TextFormat format)
    : text_(std::move(text)), format_(std::move(format)), boxWidth_(width), boxHeight_(height) {}

// Equal text keeps the layout and its picture, which matters for callers that set it every frame.
// The other setters guard in the same way.
void TextField::setText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        invalidate();
    }
}

void TextField::setFormat(TextFormat format) {
    if (!(format == format_)) {
        format_ = std::move(format);
        invalidate();
    }
}

void TextField::setShrinkToFit(bool on) {
    if (on != shrinkToFit_) {
        shrinkToFit_ = on;
        invalidate();
    }
}

void TextField::setFitRange(float left, float width) {
    if (left != fitLeft_ || width != fitWidth_) {
        fitLeft_ = left;
        fitWidth_ = width;
        invalidate();
    }
}

// A negative width selects the whole box and ignores fitLeft_, so the default range follows later
// changes of the box.
TextField::Range TextField::fitRange() const {
    return fitWidth_ < 0 ? Range{0, boxWidth_} : Range{fitLeft_, fitWidth_};
}

bool TextField::liesInFitRange(float left, float right) const {
    constexpr float kSlack = 1e-3f; // the rounding of a line laid out exactly to the range
    const Range range = fitRange();
    return left >= range.left - kSlack && right <= range.left + range.width + kSlack;
}

void TextField::setWidth(float v) {
    if (v != boxWidth_) {
        boxWidth_ = v;
        invalidate();
    }
}

void TextField::setHeight(float v) {
    if (v != boxHeight_) {
        boxHeight_ = v;
        invalidate();
    }
}

// Bitmap text is measured by the quads of its glyphs; TrueType text by its whole rendered picture,
// including any blank margin.
Rect TextField::textBounds() const {
    refresh();
    Rect all;
    for (const auto& p : pieces_)
        all = all.united(p.local);
    return all;
}

void TextField::refresh() const {
    FontRegistry& registry = fonts();
    if (laidOutFor_ == registry.generation)
        return;
    // Marked current before the work, so a layout that fails or draws nothing is not tried again
    // until the field or the registry changes.
    laidOutFor_ = registry.generation;
    pieces_.clear();
    // A null picture is how draw() knows there is nothing to show.
    picture_.reset();
    // Sizes of zero or less stop here, as layOutBitmap() divides by a scale made from the size.
    if (text_.empty() || format_.size <= 0)
        return;
    // A bitmap font wins over a TrueType font of the same name.
    if (auto it = registry.bitmap.find(format_.font); it != registry.bitmap.end()) {
        layOutBitmap(*it->second);
        return;
    }
    std::string name = format_.font;
    if (!registry.trueTypeBytes(name)) {
        // insert().second is true only for a name not yet reported, so each unknown name is logged
        // once. An empty name falls back silently.
        if (!name.empty() && registry.reported.insert(name).second)
            std::fprintf(stderr, "tarvelinapp: unknown font \"%s\"%s\n", name.c_str(),
                         registry.trueType.empty() ? "; its text is not drawn"
                                                   : ", using the first TrueType font");
        if (registry.trueType.empty())
            return;
        name = registry.trueType.front().first;
    }
    if (shrinkToFit_)
        renderTrueTypeToFit(name);
    else
        renderTrueType(name);
}

void TextField::layOutBitmap(const BitmapFont& font) const {
    float scale = format_.size / font.size();
    // Wrapping works in font pixels: size 24 from a font drawn at 48 gives scale 0.5, so a box 200
    // wide wraps at 400. An infinite width leaves only newlines to break lines.
    const float wrapWidth =
        shrinkToFit_ ? std::numeric_limits<float>::infinity() : boxWidth_ / scale;
    const std::vector<Line> lines = wrapLines(font, decodeUtf8(text_), wrapWidth);
    // Captures scale by reference, so the fit test must run before scale is reduced below.
    const auto placedLeft = [&](const Line& line) {
        return alignOffset(boxWidth_ - line.width() * scale, format_.horizontal);
    };
    // Text that lies in the fit range keeps the layout of a wrapping field; other text is
    // scaled down to the range where it is wider, and its ink aligned in the range.
    const bool refit =
        shrinkToFit_ && !std::all_of(lines.begin(), lines.end(), [&](const Line& line) {
            const auto [inkLeft, inkRight] = line.extent();
            const float left = placedLeft(line);
            return liesInFitRange(left + inkLeft * scale, left + inkRight * scale);
        });
    const Range range = fitRange();
    // All lines share one scale. At 0.5, a widest line of 500 font pixels covers 250; a range of
    // 200 then multiplies the scale by 0.8, giving 0.4. The cap at 1 means text that is merely
    // misplaced is moved, not enlarged.
    if (refit)
        scale *= std::min(1.0f, range.width / (widestExtent(lines) * scale));
    const float lineHeight = font.lineHeight() * scale;
    float top =
        alignOffset(boxHeight_ - lineHeight * static_cast<float>(lines.size()), format_.vertical);
    const Texture& picture = *font.texture();
    // Glyph rectangles are relative to the picture's frame, while pieces need root pixels: region
    // x 100 less draw offset 3 puts a glyph at x 10 on root pixel 107.
    const float rootX = static_cast<float>(picture.region().x - picture.drawOffsetX());
    const float rootY = static_cast<float>(picture.region().y - picture.drawOffsetY());
    for (const Line& line : lines) {
        float left = placedLeft(line);
        if (refit) {
            const auto [inkLeft, inkRight] = line.extent();
            // Subtracting inkLeft aligns the ink instead of the pen start: with range left 10,
            // inkLeft -2 and scale 0.5, the pen starts at 11 and the ink at 10.
            left = range.left +
                   alignOffset(range.width - (inkRight - inkLeft) * scale, format_.horizontal) -
                   inkLeft * scale;
        }
        for (const auto& placed : line.glyphs) {
            const Glyph& g = *placed.glyph;
            if (g.width <= 0 || g.height <= 0)
                continue;
            pieces_.push_back({{left + (placed.x + g.xOffset) * scale, top + g.yOffset * scale,
                                g.width * scale, g.height * scale},
                               {rootX + g.x, rootY + g.y, g.width, g.height}});
        }
        top += lineHeight;
    }
    picture_ = font.texture();
}

namespace {

// Rounds to whole points, at least 1: 12.5 becomes 13 and 0.3 becomes 1.
int pointSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

int wrappedAlign(HAlign a) {
    return a == HAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
           : a == HAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                 : TTF_WRAPPED_ALIGN_RIGHT;
}

// Renders white text, broken at `wrap` pixels (0: at newlines only).
SDL_Surface* renderWhite(TTF_Font* font, const std::string& text, HAlign align, Uint32 wrap) {
    // The alignment is stored in the font, which fields of the same name and size share, so it is
    // set before each render.
    TTF_SetFontWrappedAlign(font, wrappedAlign(align));
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
}

} // namespace

void TextField::renderTrueType(const std::string& fontName) const {
    TTF_Font* font = fonts().open(fontName, pointSize(format_.size));
    if (!font)
        return;
    // Fractions are cut off, so a box 120.7 wide wraps at 120. A box narrower than 1 gives 0,
    // which breaks at newlines only.
    const Uint32 wrap = boxWidth_ >= 1 ? static_cast<Uint32>(boxWidth_) : 0;
    if (SDL_Surface* surface = renderWhite(font, text_, format_.horizontal, wrap))
        placeRendered(surface, false);
}

// The text on its own lines at the format's size when it lies in the fit range as a wrapping
// field places it, else rendered again at smaller sizes until it is no wider than the range
// (and scaled down when even the smallest is too wide), and aligned in the range.
void TextField::renderTrueTypeToFit(const std::string& fontName) const {
    int points = pointSize(format_.size);
    TTF_Font* font = fonts().open(fontName, points);
    if (!font)
        return;
    SDL_Surface* surface = renderWhite(font, text_, format_.horizontal, 0);
    if (!surface)
        return;
    const float w = static_cast<float>(surface->w);
    const float left = alignOffset(boxWidth_ - w, format_.horizontal);
    // The box is tested as well as the range, because a range may be wider than the box and a
    // wrapping field would then break the line.
    if (w <= boxWidth_ && liesInFitRange(left, left + w)) {
        SDL_FreeSurface(surface);
        renderTrueType(fontName); // exactly what a wrapping field shows
        return;
    }
    // A first guess from the width, then one point smaller at a time.
    const float room = fitRange().width;
    // At 40 points, a width of 500 in a room of 300 gives a first guess of 24; if that is still
    // too wide, 23 follows, then 22.
    int guess = static_cast<int>(static_cast<float>(points) * room / w);
    while (static_cast<float>(surface->w) > room && points > 1) {
        // The upper bound of points - 1 makes every pass strictly smaller, so the loop ends at 1
        // point at the latest.
        points = std::clamp(guess, 1, points - 1);
        guess = points - 1;
        TTF_Font* smaller = fonts().open(fontName, points);
        SDL_Surface* again = smaller ? renderWhite(smaller, text_, format_.horizontal, 0) : nullptr;
        // On failure the last good surface is kept, and placeRendered() scales it down to the
        // range.
        if (!again)
            break;
        SDL_FreeSurface(surface);
        surface = again;
    }
    placeRendered(surface, true);
}

// `inRange`: set in the fit range, scaled down to its width where still wider; else placed in
// the box as it comes.
void TextField::placeRendered(SDL_Surface* surface, bool inRange) const {
    picture_ = Texture::fromSurface(surface, "text");
    const float w = static_cast<float>(picture_->width());
    const float h = static_cast<float>(picture_->height());
    const Range range = inRange ? fitRange() : Range{0, boxWidth_};
    // A picture 250 by 40 in a range of 200 gets k 0.8 and is placed at 200 by 32, while its
    // source stays the full picture.
    const float k = inRange && w > range.width ? range.width / w : 1;
    pieces_.push_back({{range.left + alignOffset(range.width - w * k, format_.horizontal),
                        alignOffset(boxHeight_ - h * k, format_.vertical), w * k, h * k},
                       {0, 0, w, h}});
}

void TextField::draw(Painter& painter, const Matrix& global, float alpha) const {
    refresh();
    if (!picture_)
        return;
    const Rect box{0, 0, boxWidth_, boxHeight_};
    // Each piece is copied because clipToBox() changes it; the cached pieces must stay unclipped
    // for textBounds() and later draws.
    for (Piece piece : pieces_)
        if (clipToBox(piece.local, piece.source, box))
            painter.drawTexture(*picture_, piece.source, global, piece.local, format_.color, alpha);
}

void TextField::registerBitmapFont(std::shared_ptr<BitmapFont> font, std::string name) {
    if (!font)
        return;
    fonts().bitmap[std::move(name)] = std::move(font);
    ++fonts().generation;
}

void TextField::registerTrueTypeFont(std::string name, std::span<const unsigned char> ttf) {
    FontRegistry& registry = fonts();
    // Fonts opened under this name are closed at every size, since they read the old bytes. This
    // also forgets remembered failures, so the new bytes get a fresh try.
    for (auto it = registry.opened.begin(); it != registry.opened.end();) {
        if (it->first.first == name) {
            if (it->second)
                TTF_CloseFont(it->second);
            it = registry.opened.erase(it);
        } else {
            ++it;
        }
    }
    // Replacing bytes in place keeps the name's position, and with it the choice of the first font
    // as fallback.
    bool replaced = false;
    for (auto& [n, bytes] : registry.trueType)
        if (n == name) {
            bytes = ttf;
            replaced = true;
        }
    if (!replaced)
        registry.trueType.emplace_back(std::move(name), ttf);
    ++registry.generation;
}

void TextField::unregisterAllFonts() {
    FontRegistry& registry = fonts();
    registry.closeAll();
    registry.bitmap.clear();
    registry.trueType.clear();
    registry.reported.clear();
    // The generation goes on rising instead of restarting; a reused number could make an old
    // layout look current.
    ++registry.generation;
}

} // namespace platform
