/*
 * Renders an SVG at its own size into an RGBA image. rasteriseSvg loads the file, checks the size,
 * draws into a cairo surface and hands that to toImage, which converts the pixels. The small
 * deleter types let unique_ptr release the C objects on each way out, including the throws in
 * fail.
 */
#include "Rasterise.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace assettool {

namespace {

using assetkit::Image;
using assetkit::ToolError;

struct GObjectUnref {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes over the error, which may be null: its text is copied into the message before it is freed.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what, GError* error) {
    std::string message = file.string() + ": " + what;
    if (error) {
        message += std::string(" (") + error->message + ")";
        g_error_free(error);
    }
    throw ToolError(message);
}

// Cairo's premultiplied native-endian ARGB to straight RGBA bytes.
Image toImage(cairo_surface_t* surface, int width, int height) {
    // Cairo asks for a flush before its pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Image image = Image::blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb;
            std::memcpy(&argb, data + std::size_t(y) * stride + std::size_t(x) * 4, 4);
            const std::uint32_t a = argb >> 24;
            std::uint8_t* p = image.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                // The shift is 16, 8 and 0 for red, green and blue.
                const std::uint32_t v = (argb >> (16 - 8 * c)) & 0xFF;
                // Undoes the premultiplying, rounded to the nearest: v 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and has no colour to
                // recover.
                p[c] =
                    a == 0 ? 0 : std::uint8_t(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
            }
            p[3] = std::uint8_t(a);
        }
    return image;
}

} // namespace

Image rasteriseSvg(const std::filesystem::path& file) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_file(file.c_str(), &error));
    if (!handle)
        fail(file, "cannot read the SVG", error);
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h))
        fail(file, "the <svg> element needs width and height attributes", nullptr);
    // Rounded before the check, so a width of 0.4 becomes 0 and is refused.
    const int width = int(std::lround(w)), height = int(std::lround(h));
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        fail(file,
             "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                 " is out of range (1 to 8192)",
             nullptr);
    // A new surface starts fully transparent, so parts the SVG leaves bare end with alpha 0.
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    // Uses the rounded size, so the document is fitted to the whole pixels of the surface.
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
        fail(file, "cannot render the SVG", error);
    return toImage(surface.get(), width, height);
}

} // namespace assettool
