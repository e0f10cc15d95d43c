#pragma once

#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kelvra::server::drawing {

// An sRGB colour, components 0-255, alpha 0-1.
struct Colour
{
    int r = 0;
    int g = 0;
    int b = 0;
    double a = 1.0;
};

// The ink extent of a text at a size, in pixels.
struct TextSize
{
    double width = 0;
    double height = 0;
    double bearingX = 0; // from the pen position to the left edge of the ink
    double bearingY = 0; // from the baseline to the top of the ink (negative: above)
};

struct Font
{
    std::string family = "DejaVu Sans"; // any family fontconfig knows
    double pixelSize = 16;
    bool bold = false;
};

// A picture the server draws (card faces, portraits, images), antialiased, on a cairo image
// surface; fonts come from fontconfig through cairo's text support. Coordinates are pixels,
// (0,0) at the top left. Paths are built with moveTo/lineTo/curveTo/arc and then filled or
// stroked; transformations apply to what follows until restore().
//
//   drawing::Canvas c(120, 168, {255, 255, 255});
//   c.roundedRect(1, 1, 118, 166, 8);
//   c.stroke({60, 60, 60}, 2);
//   c.text("K", {"DejaVu Sans", 22, true}, 6, 24, {200, 20, 30});
//   std::string jpeg = c.jpeg(90);
class Canvas
{
public:
    Canvas(int width, int height, Colour background);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Path building (the current path is consumed by fill() and stroke()).
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void arc(double cx, double cy, double radius, double fromRadians, double toRadians);
    void closePath();
    void rect(double x, double y, double w, double h);
    void roundedRect(double x, double y, double w, double h, double radius);
    void circle(double cx, double cy, double radius);

    void fill(Colour colour);
    // Fills with a gradient running from (x0,y0) in `from` to (x1,y1) in `to`.
    void fillLinear(double x0, double y0, Colour from, double x1, double y1, Colour to);
    void stroke(Colour colour, double lineWidth);
    // Limits what follows to the current path (until restore()).
    void clip();

    // Text drawn with its baseline starting at (x, baseline).
    void text(const std::string& utf8, const Font& font, double x, double baseline, Colour colour);
    TextSize measure(const std::string& utf8, const Font& font);
    // Text whose ink is centred on (cx, cy).
    void centredText(const std::string& utf8, const Font& font, double cx, double cy, Colour colour);

    void save();
    void restore();
    void translate(double dx, double dy);
    void rotate(double radians);
    void scale(double sx, double sy);

    // Encodings of the picture drawn so far.
    std::string jpeg(int quality = 90) const;
    std::string png() const;
    // Packed RGB bytes, row by row (tests sample colours from them).
    std::string rgb() const;

private:
    void selectFont(const Font& font);
    void setColour(Colour colour);

    int m_width;
    int m_height;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
};

} // namespace kelvra::server::drawing
