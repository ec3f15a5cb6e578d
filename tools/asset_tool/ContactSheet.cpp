/*
 * Draws the contact sheet in two passes. The first goes through the manifest in order, loads the
 * pictures and gathers them into sections: one for each table, with tiles for its pictures and
 * text lines for other assets, and one for each atlas. The second adds up the section heights,
 * creates a sheet of that size and draws the sections from top to bottom. Tiles only borrow their
 * cairo surfaces, which drawContactSheet owns until the sheet is written.
 */
#include "ContactSheet.h"

#include "assetkit/Image.h"

#include <cairo.h>
#include <pugixml.hpp>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

namespace assettool {

namespace {

using assetkit::ManifestEntry;
using assetkit::ToolError;

constexpr int kColumns = 10;
constexpr int kCellWidth = 180;
constexpr int kThumb = 150; // the thumbnail's box: kCellWidth - 30 wide at most
// The 34 below the thumbnail hold two text lines, the name and the size, with baselines at 14 and
// 28.
constexpr int kCellHeight = kThumb + 34;
constexpr int kHeader = 34;
constexpr int kMargin = 10;

// The region is what the source holds; the display box is the size the picture counts as, which
// may be larger when transparent borders were trimmed. The region sits at -frameX, -frameY in the
// box, so a frameX of -5 moves it 5 to the right.
struct Tile {
    std::string label;
    cairo_surface_t* source = nullptr;                           // not owned
    int x = 0, y = 0, width = 0, height = 0;                     // region in the source
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0; // display box
};

// A table with both pictures and sounds fills both lists; the tiles are drawn first and the lines
// below them.
struct Section {
    std::string title;
    std::vector<Tile> tiles;
    std::vector<std::string> lines; // text rows instead of tiles
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

SurfacePtr loadSurface(const std::filesystem::path& file) {
    SurfacePtr surface(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
    // Cairo returns an error surface rather than null when reading fails, so the status has to be
    // asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw ToolError(file.string() + ": cannot read the picture");
    return surface;
}

// Length in seconds, or nothing when the file cannot be opened or is shorter than a WAV header.
// Files other than .ogg are read as WAV with the plain 44-byte header: byte rate at 28, data size
// at 40. A size of 176400 at 88200 bytes per second gives 2 s; a byte rate of 0 gives 0 instead of
// a division by zero.
std::optional<double> soundSeconds(const std::filesystem::path& file) {
    if (file.extension() == ".ogg") {
        int error = 0;
        stb_vorbis* ogg = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
        if (!ogg)
            return std::nullopt;
        const double seconds = stb_vorbis_stream_length_in_seconds(ogg);
        stb_vorbis_close(ogg);
        return seconds;
    }
    std::ifstream in(file, std::ios::binary);
    unsigned char h[44];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h))
        return std::nullopt;
    // Joins little-endian bytes whatever the machine's own order. The top byte is widened to
    // unsigned first, as shifting it by 24 as an int could run into the sign bit.
    auto u32 = [&](int at) {
        return h[at] | h[at + 1] << 8 | h[at + 2] << 16 | std::uint32_t(h[at + 3]) << 24;
    };
    const std::uint32_t byteRate = u32(28);
    return byteRate ? double(u32(40)) / byteRate : 0.0;
}

std::vector<Tile> atlasTiles(const std::filesystem::path& xml, cairo_surface_t* picture) {
    pugi::xml_document doc;
    if (!doc.load_file(xml.c_str()))
        throw ToolError(xml.string() + ": cannot read the atlas descriptor");
    std::vector<Tile> tiles;
    for (const pugi::xml_node& n : doc.child("TextureAtlas").children("SubTexture")) {
        Tile t{n.attribute("name").value(),   picture,
               n.attribute("x").as_int(),     n.attribute("y").as_int(),
               n.attribute("width").as_int(), n.attribute("height").as_int()};
        // The presence of frameWidth decides for all four frame values; without it the display box
        // is the region itself.
        const bool framed = !n.attribute("frameWidth").empty();
        t.frameX = framed ? n.attribute("frameX").as_int() : 0;
        t.frameY = framed ? n.attribute("frameY").as_int() : 0;
        t.frameWidth = framed ? n.attribute("frameWidth").as_int() : t.width;
        t.frameHeight = framed ? n.attribute("frameHeight").as_int() : t.height;
        tiles.push_back(t);
    }
    return tiles;
}

// The clip cuts the last row and column of 8 x 8 squares to the box, and the restore lifts it
// again for the caller.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int row = 0; row * 8 < h; ++row)
        for (int col = 0; col * 8 < w; ++col) {
            const double shade = (row + col) % 2 ? 0.5 : 0.62; // white glyphs show too
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, x + col * 8, y + row * 8, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// x, y is the start of the baseline, not the top left corner. The font and the dark colour stay
// set on the context afterwards.
void text(cairo_t* cr, double x, double y, double size, const std::string& s,
          const char* family = "DejaVu Sans") {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

void drawTile(cairo_t* cr, const Tile& t, double cellX, double cellY) {
    const double box = kCellWidth - 30;
    // Shrinks to fit but never enlarges, since the scale stops at 1. A 300 x 100 picture gets 0.5,
    // is drawn at 150 x 50 and starts 15 right of and 50 below the cell's corner.
    const double scale = std::min({1.0, box / t.frameWidth, double(kThumb) / t.frameHeight});
    const double w = t.frameWidth * scale, h = t.frameHeight * scale;
    const double x = cellX + (kCellWidth - w) / 2, y = cellY + (kThumb - h) / 2;
    checkerboard(cr, x, y, w, h);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // From here units are picture pixels inside the display box. The clip keeps neighbouring atlas
    // pictures out of the tile.
    cairo_rectangle(cr, -t.frameX, -t.frameY, t.width, t.height);
    cairo_clip(cr);
    // Shifts the whole source so that its pixel t.x, t.y lands on the region's corner: with frameX
    // -5 and x 200 the source starts at -195, which puts column 200 at 5.
    cairo_set_source_surface(cr, t.source, -t.frameX - t.x, -t.frameY - t.y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.6);
    cairo_set_line_width(cr, 1);
    // Drawn after the restore, so the line is one pixel wide at any scale. The half-pixel offset
    // lays it just outside the picture.
    cairo_rectangle(cr, x - 0.5, y - 0.5, w + 1, h + 1);
    cairo_stroke(cr);
    text(cr, cellX + 4, cellY + kThumb + 14, 11, t.label.substr(0, 26));
    text(cr, cellX + 4, cellY + kThumb + 28, 10,
         std::to_string(t.frameWidth) + " x " + std::to_string(t.frameHeight));
}

// Must match what the drawing loop adds to y, or the sheet ends too early or too late. Rows round
// up: 11 tiles and 2 lines give 34 + 2 * 184 + 2 * 16 + 10 = 444.
int sectionHeight(const Section& s) {
    const int rows = int((s.tiles.size() + kColumns - 1) / kColumns);
    return kHeader + rows * kCellHeight + int(s.lines.size()) * 16 + kMargin;
}

} // namespace

void drawContactSheet(const std::vector<ManifestEntry>& entries, const std::filesystem::path& root,
                      const std::filesystem::path& out) {
    // Growing this vector moves the owning pointers, not the surfaces, so the raw pointers in
    // tiles and pictures stay valid.
    std::vector<SurfacePtr> surfaces;
    std::map<std::string, cairo_surface_t*> pictures; // table/key -> surface
    std::vector<Section> sections;
    // Holds indexes because sections grows during the loop, which may move its elements.
    std::map<std::string, std::size_t> tableSection;
    for (const ManifestEntry& e : entries) {
        const std::filesystem::path file = assetkit::assetPath(e, root);
        if (!tableSection.contains(e.table)) {
            tableSection[e.table] = sections.size();
            sections.push_back(Section{e.table, {}, {}});
        }
        // Valid until the next push_back on sections; the atlas branch makes one and does not use
        // this reference afterwards.
        Section& own = sections[tableSection[e.table]];
        if (e.kind == "picture") {
            surfaces.push_back(loadSurface(file));
            cairo_surface_t* s = surfaces.back().get();
            pictures[e.table + "/" + e.key] = s;
            const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
            own.tiles.push_back(Tile{e.key, s, 0, 0, w, h, 0, 0, w, h});
        } else if (e.kind == "atlasxml") {
            // The atlas's picture must come earlier in the manifest, under the same table: at()
            // throws when its key is not there yet.
            sections.push_back(Section{e.key + " (atlas " + e.imageKey + ")",
                                       atlasTiles(file, pictures.at(e.table + "/" + e.imageKey)),
                                       {}});
        } else if (e.kind == "sound") {
            const auto seconds = soundSeconds(file);
            // A sound whose length cannot be read is listed with -1.000 s.
            char line[160];
            std::snprintf(line, sizeof line, "sound %-16s %7.3f s", e.key.c_str(),
                          seconds.value_or(-1));
            own.lines.push_back(line);
        } else {
            own.lines.push_back(e.kind + " " + e.key + " (" + file.filename().string() + ")");
        }
    }

    int height = kMargin;
    for (const Section& s : sections)
        height += sectionHeight(s);
    const int width = kColumns * kCellWidth + 2 * kMargin;
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                     cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(sheet.get()), cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    double y = kMargin;
    for (const Section& s : sections) {
        text(cr.get(), kMargin, y + 22, 18,
             s.title + " (" + std::to_string(s.tiles.size()) + " pictures)");
        y += kHeader;
        // Tile 13 falls in column 3 of row 1, so it is drawn at x 10 + 3 * 180 = 550 and 184 below
        // the first row.
        for (std::size_t i = 0; i < s.tiles.size(); ++i)
            drawTile(cr.get(), s.tiles[i], kMargin + double(i % kColumns) * kCellWidth,
                     y + double(i / kColumns) * kCellHeight);
        y += double((s.tiles.size() + kColumns - 1) / kColumns) * kCellHeight;
        for (const std::string& line : s.lines) {
            text(cr.get(), kMargin + 4, y + 12, 12, line, "DejaVu Sans Mono");
            y += 16;
        }
        y += kMargin;
    }
    // A sheet that could not be created is caught here too, as the write reports the error
    // surface's status.
    if (cairo_surface_write_to_png(sheet.get(), out.c_str()) != CAIRO_STATUS_SUCCESS)
        throw ToolError(out.string() + ": cannot write the contact sheet");
}

} // namespace assettool
