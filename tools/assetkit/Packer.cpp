/*
 * Packs named sprites into one atlas picture and describes the result as XML. Each sprite is
 * trimmed, equal pictures are merged into one piece, and the pieces, widened by padding, are laid
 * out by stb_rect_pack at several strip widths, of which the best layout is kept. Pieces are then
 * copied into a transparent atlas, and each sprite gets an entry with the region of its piece and
 * its own frame. Lists of pieces, boxes and places run parallel, joined by index.
 */
#include "Packer.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace assetkit {

namespace {

// A picture as it goes into the atlas: trimmed, and shared by every sprite with its pixels.
struct Piece {
    Image image;
    Rect placed; // in the atlas, after packing
};

// The pixels to pack and, when needed, the box they were cut from. The frame is set apart from the
// image because sprites with equal pixels may have different frames.
struct Trimmed {
    Image image;
    std::optional<Rect> frame;
};

// A 10 x 8 picture visible in columns 2 to 6 and rows 1 to 4 is cropped to 5 x 4 and gets the
// frame (-2, -1, 10, 8). Adding the negative offset puts the untrimmed box back around the region.
Trimmed trimSprite(const Sprite& sprite) {
    const Image& image = sprite.image;
    const Rect full{0, 0, image.width, image.height};
    const Rect bounds = sprite.trim ? visibleBounds(image) : full;
    if (bounds.width == 0) // nothing visible: keep one transparent pixel in its frame
        return {Image::blank(1, 1), Rect{0, 0, image.width, image.height}};
    std::optional<Rect> frame;
    if (bounds != full || sprite.keepFrame)
        frame = Rect{-bounds.x, -bounds.y, image.width, image.height};
    return {bounds == full ? image : crop(image, bounds), frame};
}

// Runs before trimming and packing, which rely on names being unique and pictures having at least
// one pixel. The set holds views into the sprites' names, so the vector must not change while it
// is in use.
void checkNames(const std::vector<Sprite>& sprites) {
    std::set<std::string_view> seen;
    for (const Sprite& sprite : sprites) {
        if (sprite.name.empty())
            throw ToolError("atlas: a sprite has no name");
        if (!seen.insert(sprite.name).second)
            throw ToolError("atlas: sprite \"" + sprite.name + "\" is given twice");
        if (sprite.image.width <= 0 || sprite.image.height <= 0)
            throw ToolError("atlas: sprite \"" + sprite.name + "\" has an empty picture");
    }
}

// The size is the extent the boxes really use, which may be less than the strip they were packed
// into.
struct Layout {
    int width = 0, height = 0;
    std::vector<Rect> places; // top-left corners of the padded boxes
};

// Packs boxes into a strip `width` wide; nullopt when they do not fit maxHeight.
std::optional<Layout> packInto(const std::vector<Rect>& boxes, int width, int maxHeight) {
    // stb_rect_pack needs at least as many nodes as the strip is wide to place boxes at full
    // precision.
    std::vector<stbrp_node> nodes(std::size_t(width) + 1);
    stbrp_context context;
    stbrp_init_target(&context, width, maxHeight, nodes.data(), int(nodes.size()));
    std::vector<stbrp_rect> rects(boxes.size());
    // The id carries the box's index, so results can be put back in the caller's order whatever
    // the packer does with its array.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        rects[i] = stbrp_rect{int(i), boxes[i].width, boxes[i].height, 0, 0, 0};
    // The result is zero as soon as one box has no place, so a partial layout is not used.
    if (!stbrp_pack_rects(&context, rects.data(), int(rects.size())))
        return std::nullopt;
    Layout layout;
    layout.places.resize(boxes.size());
    for (const stbrp_rect& r : rects) {
        layout.places[std::size_t(r.id)] = Rect{r.x, r.y, r.w, r.h};
        layout.width = std::max(layout.width, r.x + r.w);
        layout.height = std::max(layout.height, r.y + r.h);
    }
    return layout;
}

// Tries strip widths from the widest box up and keeps the layout with the shortest longest side
// (then the least area): squarish pictures suit every GPU's size limits best.
Layout bestLayout(const std::vector<Rect>& boxes, int maxSize) {
    // Starting at 1 keeps the strip width valid when there are no boxes.
    int widest = 1;
    for (const Rect& box : boxes)
        widest = std::max(widest, box.width);
    std::optional<Layout> best;
    // The longest side decides before the area: 96 x 64 beats 128 x 32 although it covers more
    // pixels. 1LL makes the area product 64-bit. On a full tie the earlier, narrower strip stays.
    auto better = [](const Layout& a, const Layout& b) {
        const int sideA = std::max(a.width, a.height), sideB = std::max(b.width, b.height);
        if (sideA != sideB)
            return sideA < sideB;
        return 1LL * a.width * a.height < 1LL * b.width * b.height;
    };
    constexpr int kStep = 32;
    // After the widest box the widths move to multiples of 32: 50, 64, 96 and so on up to maxSize.
    // A box wider than maxSize means no round at all, and the error below is thrown.
    for (int width = widest; width <= maxSize; width = (width / kStep + 1) * kStep) {
        std::optional<Layout> layout = packInto(boxes, width, maxSize);
        if (layout && (!best || better(*layout, *best)))
            best = std::move(layout);
    }
    if (!best)
        throw ToolError("atlas: the sprites do not fit into " + std::to_string(maxSize) + " x " +
                        std::to_string(maxSize));
    return *best;
}

} // namespace

Atlas packAtlas(std::vector<Sprite> sprites, const PackOptions& options) {
    checkNames(sprites);
    // With unique names this gives one fixed order, so the atlas does not depend on the order in
    // which the caller collected the sprites. Entries come out in this order too.
    std::sort(sprites.begin(), sprites.end(),
              [](const Sprite& a, const Sprite& b) { return a.name < b.name; });

    std::vector<Piece> pieces;
    std::vector<std::pair<std::size_t, std::optional<Rect>>> uses; // piece index and frame
    for (const Sprite& sprite : sprites) {
        Trimmed trimmed = trimSprite(sprite);
        // Compares size and pixels after trimming, so two sprites that differ only in their
        // transparent border still share a piece.
        auto same = std::find_if(pieces.begin(), pieces.end(),
                                 [&](const Piece& p) { return p.image == trimmed.image; });
        if (same == pieces.end()) {
            pieces.push_back(Piece{std::move(trimmed.image), {}});
            // push_back may have moved the vector's storage, so the iterator is taken anew. For
            // the same reason the sprite stores an index, not a pointer.
            same = pieces.end() - 1;
        }
        uses.emplace_back(std::size_t(same - pieces.begin()), trimmed.frame);
    }

    // With padding 2 each picture sits one pixel inside its box, which leaves two pixels between
    // neighbours and one at the atlas edge.
    const int half = options.padding / 2;
    std::vector<Rect> boxes;
    for (const Piece& piece : pieces)
        boxes.push_back(
            Rect{0, 0, piece.image.width + options.padding, piece.image.height + options.padding});
    const Layout layout = bestLayout(boxes, options.maxSize);

    Atlas atlas;
    atlas.image = Image::blank(layout.width, layout.height);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        piece.placed = Rect{layout.places[i].x + half, layout.places[i].y + half, piece.image.width,
                            piece.image.height};
        blit(piece.image, atlas.image, piece.placed.x, piece.placed.y);
    }
    // uses was filled in the order of sprites, so the same index serves both.
    for (std::size_t i = 0; i < sprites.size(); ++i)
        atlas.entries.push_back(
            AtlasEntry{sprites[i].name, pieces[uses[i].first].placed, uses[i].second});
    return atlas;
}

// Works character by character on the input, so the ampersand of an entity just added is not
// escaped again. Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string xmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string atlasDescriptor(const Atlas& atlas, std::string_view imagePath) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\""
        << xmlEscape(imagePath) << "\">\n";
    for (const AtlasEntry& e : atlas.entries) {
        xml << "  <SubTexture name=\"" << xmlEscape(e.name) << "\" x=\"" << e.region.x << "\" y=\""
            << e.region.y << "\" width=\"" << e.region.width << "\" height=\"" << e.region.height
            << '"';
        // Without a frame the four attributes are left out, which tells a reader that the region
        // is the whole sprite.
        if (e.frame)
            xml << " frameX=\"" << e.frame->x << "\" frameY=\"" << e.frame->y << "\" frameWidth=\""
                << e.frame->width << "\" frameHeight=\"" << e.frame->height << '"';
        xml << "/>\n";
    }
    xml << "</TextureAtlas>\n";
    return xml.str();
}

} // namespace assetkit
