/*
 * Wraps a cairo ARGB32 image surface and its drawing context. The constructor paints the whole
 * surface with the background. The path methods build cairo's current path; fill, fillLinear,
 * stroke and clip consume it; jpeg, png and rgb export the pixels. Colour channels are given as
 * 0–255 and scaled to cairo's 0–1 range, while alpha is passed through as is. The canvas owns both
 * cairo objects and releases them in its destructor.
 */
#include "canvas.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include <cairo.h>
#include <turbojpeg.h>

namespace kelvra::server::drawing {
namespace {

// cairo keeps ARGB32 pixels as native-endian 32-bit words; libjpeg-turbo reads them as bytes.
int jpegPixelFormat()
{
    const std::uint32_t probe = 1;
    // On a little-endian machine the low byte comes first, so an ARGB word sits in memory as B, G,
    // R, A, which is BGRX; big-endian stores A, R, G, B, which is XRGB.
    return *reinterpret_cast<const unsigned char*>(&probe) == 1 ? TJPF_BGRX : TJPF_XRGB;
}

// Stream callback for png(): appends each chunk to the std::string passed as closure and never
// reports failure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

Canvas::Canvas(int width, int height, Colour background) : m_width(width), m_height(height)
{
    // Each side must be 1 to 8192 pixels; the check runs before any cairo allocation.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        throw std::invalid_argument("canvas size out of range");
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    // cairo_create gives an error-state context rather than null when surface creation fails, so
    // this one check covers both objects.
    if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
        throw std::runtime_error("cannot create a drawing surface");
    }
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_BEST);
    setColour(background);
    // Covers every pixel, so with an opaque background the whole picture is opaque, which rgb()
    // relies on.
    cairo_paint(m_cr);
}

Canvas::~Canvas()
{
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void Canvas::setColour(Colour c)
{
    cairo_set_source_rgba(m_cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a);
}

void Canvas::moveTo(double x, double y)
{
    cairo_move_to(m_cr, x, y);
}

void Canvas::lineTo(double x, double y)
{
    cairo_line_to(m_cr, x, y);
}

void Canvas::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    cairo_curve_to(m_cr, x1, y1, x2, y2, x3, y3);
}

void Canvas::arc(double cx, double cy, double radius, double fromRadians, double toRadians)
{
    cairo_arc(m_cr, cx, cy, radius, fromRadians, toRadians);
}

void Canvas::closePath()
{
    cairo_close_path(m_cr);
}

void Canvas::rect(double x, double y, double w, double h)
{
    cairo_rectangle(m_cr, x, y, w, h);
}

void Canvas::roundedRect(double x, double y, double w, double h, double radius)
{
    // The radius is clamped to half the shorter side: w 40, h 20, r 15 gives 10. The new sub-path
    // keeps the shape from joining the previous current point.
    const double r = std::min(radius, std::min(w, h) / 2);
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(m_cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(m_cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(m_cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_cr);
}

void Canvas::circle(double cx, double cy, double radius)
{
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(m_cr);
}

void Canvas::fill(Colour colour)
{
    setColour(colour);
    cairo_fill(m_cr);
}

void Canvas::fillLinear(double x0, double y0, Colour from, double x1, double y1, Colour to)
{
    // The pattern is released on return; cairo holds its own reference while it is the source.
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> pattern(
        cairo_pattern_create_linear(x0, y0, x1, y1), &cairo_pattern_destroy);
    cairo_pattern_add_color_stop_rgba(pattern.get(), 0, from.r / 255.0, from.g / 255.0, from.b / 255.0, from.a);
    cairo_pattern_add_color_stop_rgba(pattern.get(), 1, to.r / 255.0, to.g / 255.0, to.b / 255.0, to.a);
    cairo_set_source(m_cr, pattern.get());
    cairo_fill(m_cr);
}

void Canvas::stroke(Colour colour, double lineWidth)
{
    setColour(colour);
    cairo_set_line_width(m_cr, lineWidth);
    cairo_stroke(m_cr);
}

void Canvas::clip()
{
    cairo_clip(m_cr);
}

void Canvas::selectFont(const Font& font)
{
    cairo_select_font_face(m_cr, font.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m_cr, font.pixelSize);
}

void Canvas::text(const std::string& utf8, const Font& font, double x, double baseline, Colour colour)
{
    selectFont(font);
    setColour(colour);
    cairo_move_to(m_cr, x, baseline);
    cairo_show_text(m_cr, utf8.c_str());
    // Clears the path and current point that show_text leaves, so the next path starts fresh.
    cairo_new_path(m_cr);
}

// Selects the font on the context as a side effect.
TextSize Canvas::measure(const std::string& utf8, const Font& font)
{
    selectFont(font);
    cairo_text_extents_t e;
    cairo_text_extents(m_cr, utf8.c_str(), &e);
    return {e.width, e.height, e.x_bearing, e.y_bearing};
}

void Canvas::centredText(const std::string& utf8, const Font& font, double cx, double cy, Colour colour)
{
    const TextSize size = measure(utf8, font);
    // The ink box starts at x + bearingX. For width 40, bearingX 2 and cx 100, x is 78 and the ink
    // spans 80 to 120. For height 30, bearingY -25 and cy 50, the baseline is 60 and the ink spans
    // 35 to 65.
    text(utf8, font, cx - size.width / 2 - size.bearingX, cy - size.height / 2 - size.bearingY, colour);
}

void Canvas::save()
{
    cairo_save(m_cr);
}

void Canvas::restore()
{
    cairo_restore(m_cr);
}

void Canvas::translate(double dx, double dy)
{
    cairo_translate(m_cr, dx, dy);
}

void Canvas::rotate(double radians)
{
    cairo_rotate(m_cr, radians);
}

void Canvas::scale(double sx, double sy)
{
    cairo_scale(m_cr, sx, sy);
}

std::string Canvas::jpeg(int quality) const
{
    // Flushes so that all pending drawing reaches the pixel memory before the encoder reads it.
    cairo_surface_flush(m_surface);
    std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitCompress(), &tjDestroy);
    if (!tj)
        throw std::runtime_error("JPEG encoder unavailable");
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Reads straight from the surface memory using its stride, with 4:4:4 sampling so colour is
    // not subsampled; turbojpeg allocates the output buffer.
    const int rc = tjCompress2(tj.get(), cairo_image_surface_get_data(m_surface), m_width,
                               cairo_image_surface_get_stride(m_surface), m_height, jpegPixelFormat(), &out, &size,
                               TJSAMP_444, quality, 0);
    std::string bytes;
    if (rc == 0)
        bytes.assign(reinterpret_cast<const char*>(out), size);
    // The buffer is freed before either returning or throwing.
    tjFree(out);
    if (rc != 0)
        throw std::runtime_error("JPEG compression failed");
    return bytes;
}

std::string Canvas::png() const
{
    std::string bytes;
    if (cairo_surface_write_to_png_stream(m_surface, &appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return bytes;
}

std::string Canvas::rgb() const
{
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    std::string out;
    out.reserve(static_cast<size_t>(m_width) * m_height * 3);
    for (int y = 0; y < m_height; ++y) {
        // Rows are addressed by stride, which may be larger than width × 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < m_width; ++x) {
            // Opaque pictures only: the background is painted first, so alpha is 255.
            const std::uint32_t p = row[x];
            // The shifts act on native-endian words, so red, green and blue come out in that order
            // on either byte order.
            out.push_back(static_cast<char>((p >> 16) & 0xff));
            out.push_back(static_cast<char>((p >> 8) & 0xff));
            out.push_back(static_cast<char>(p & 0xff));
        }
    }
    return out;
}

} // namespace kelvra::server::drawing
