/*
 * Draws a synthetic 120×120 portrait from a seed. An mt19937 seeded with it first picks the
 * background, skin, hair, clothing and eye colours, a hair style, the face proportions, optional
 * glasses, beard and collar, and the curve of the mouth. The canvas is then painted back to front,
 * so later parts cover earlier ones. All draws happen in a fixed order before any painting, so the
 * same seed gives the same face, and changing any draw changes the face of every stored seed.
 */
#include "portraits.h"

#include "../drawing/canvas.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kelvra::server::pictures {
namespace {

using drawing::Canvas;
using drawing::Colour;

constexpr double kPi = 3.14159265358979323846;

const Colour kSkins[] = {{255, 224, 196}, {241, 194, 160}, {224, 172, 128},
                         {198, 134, 88},  {161, 102, 64},  {110, 70, 45}};
const Colour kHair[] = {{25, 20, 20},   {70, 45, 25},   {120, 80, 40}, {200, 160, 90},
                        {170, 70, 30},  {150, 150, 150}, {235, 235, 230}};
const Colour kClothes[] = {{200, 40, 50},  {40, 90, 170},  {40, 140, 80},  {230, 160, 40}, {110, 60, 150},
                           {60, 60, 70},   {240, 240, 240}, {0, 130, 140},  {210, 110, 150}, {140, 100, 60}};
const Colour kBackgrounds[] = {{220, 230, 240}, {235, 225, 210}, {215, 235, 220}, {240, 220, 225},
                               {225, 225, 235}, {245, 240, 215}};
const Colour kEyes[] = {{40, 30, 25}, {70, 110, 160}, {80, 120, 70}, {110, 75, 40}};

// Picks one entry of a fixed-size array, with its length N taken from the array type so the range
// cannot drift from the list.
template <typename T, int N>
const T& any(std::mt19937& rng, const T (&list)[N])
{
    return list[std::uniform_int_distribution<int>(0, N - 1)(rng)];
}

Colour shade(Colour c, double f)
{
    // Multiplies each channel by f, truncates and clamps to 0–255: skin {241, 194, 160} at 0.9
    // gives {216, 174, 144}.
    auto k = [f](int v) { return std::clamp(static_cast<int>(v * f), 0, 255); };
    return {k(c.r), k(c.g), k(c.b), c.a};
}

// Adds an ellipse of radii rx and ry by scaling a unit circle; save and restore keep the scale
// from reaching later shapes, and the caller fills.
void ellipse(Canvas& c, double cx, double cy, double rx, double ry)
{
    c.save();
    c.translate(cx, cy);
    c.scale(rx, ry);
    c.circle(0, 0, 1);
    c.restore();
}

} // namespace

std::string portraitJpeg(std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const Colour background = any(rng, kBackgrounds);
    const Colour skin = any(rng, kSkins);
    const Colour hair = any(rng, kHair);
    const Colour clothes = any(rng, kClothes);
    const Colour eyes = any(rng, kEyes);
    const int hairStyle = std::uniform_int_distribution<int>(0, 4)(rng);
    const double faceW = 25 + 7 * unit(rng);  // half width
    const double faceH = 31 + 7 * unit(rng);  // half height
    const double eyeGap = 10 + 4 * unit(rng);
    const double eyeSize = 2.5 + 1.5 * unit(rng);
    const bool glasses = unit(rng) < 0.3;
    const bool beard = unit(rng) < 0.2;
    const bool collar = unit(rng) < 0.5;
    // From −0.3 to 0.7: negative values pull the mouth's control points up into a slight frown,
    // positive ones pull them down into a smile.
    const double smile = -0.3 + 1.0 * unit(rng);
    // The face centre sits a little above the middle of the 120-pixel canvas, which leaves room
    // for the shoulders.
    const double cx = 60, cy = 57;

    Canvas c(kPortraitSize, kPortraitSize, background);
    // Long hair falls behind the shoulders.
    if (hairStyle == 2) {
        // Drawn before everything else, so the shoulders and face cover all but its edges.
        c.roundedRect(cx - faceW - 8, cy - faceH + 4, 2 * faceW + 16, faceH * 2 + 14, 14);
        c.fill(hair);
    }
    // Shoulders and clothing.
    c.moveTo(8, 120);
    // Shoulders rise from the bottom corners to y 88 under the chin; closePath runs along the
    // bottom edge.
    c.curveTo(10, 96, 30, 88, 60, 88);
    c.curveTo(90, 88, 110, 96, 112, 120);
    c.closePath();
    c.fill(clothes);
    // The neck starts 8 pixels above the chin so no gap shows; with faceH 31 it spans y 80 to 96.
    c.rect(cx - 9, cy + faceH - 8, 18, 16);
    c.fill(shade(skin, 0.9));
    if (collar) {
        c.moveTo(cx - 14, 90);
        c.lineTo(cx, 104);
        c.lineTo(cx + 14, 90);
        c.closePath();
        c.fill({250, 250, 250});
    }
    // Ears, face.
    ellipse(c, cx - faceW, cy + 2, 5, 8);
    c.fill(shade(skin, 0.95));
    ellipse(c, cx + faceW, cy + 2, 5, 8);
    c.fill(shade(skin, 0.95));
    // The face is painted after the ears so it hides their inner halves.
    ellipse(c, cx, cy, faceW, faceH);
    c.fill(skin);
    // Hair on top.
    switch (hairStyle) {
    case 0: // short cap
    case 2: // long (the fringe)
        // The arc starts at (cx − faceW − 3, cy − 4), so the curve back across the forehead ends
        // where the hair began.
        c.arc(cx, cy - 4, faceW + 3, kPi, 2 * kPi);
        c.curveTo(cx + faceW, cy - faceH * 0.4, cx, cy - faceH * 0.7, cx - faceW - 3, cy - 4);
        c.fill(hair);
        break;
    case 1: // side parting
        c.moveTo(cx - faceW - 3, cy);
        c.curveTo(cx - faceW - 4, cy - faceH - 12, cx + faceW + 6, cy - faceH - 10, cx + faceW + 3, cy - 2);
        c.curveTo(cx + 8, cy - faceH * 0.6, cx - 10, cy - faceH * 0.5, cx - faceW - 3, cy);
        c.fill(hair);
        break;
    case 3: // bun
        c.circle(cx, cy - faceH - 6, 11);
        c.fill(hair);
        c.arc(cx, cy - 6, faceW + 2, kPi, 2 * kPi);
        c.closePath();
        c.fill(hair);
        break;
    default: // bald with a fringe at the sides
        ellipse(c, cx - faceW + 2, cy - 8, 5, 10);
        c.fill(hair);
        ellipse(c, cx + faceW - 2, cy - 8, 5, 10);
        c.fill(hair);
        break;
    }
    // Brows, eyes, nose, mouth.
    const double eyeY = cy - 2;
    for (int side : {-1, 1}) {
        const double ex = cx + side * eyeGap;
        c.moveTo(ex - 6, eyeY - 7);
        c.curveTo(ex - 2, eyeY - 10, ex + 2, eyeY - 10, ex + 6, eyeY - 7);
        c.stroke(shade(hair, 0.8), 2);
        ellipse(c, ex, eyeY, eyeSize + 2.5, eyeSize + 1);
        c.fill({255, 255, 255});
        c.circle(ex, eyeY, eyeSize);
        c.fill(eyes);
        c.circle(ex, eyeY, eyeSize * 0.45);
        c.fill({10, 10, 10});
        if (glasses) {
            // Each lens spans 8 pixels either side of its eye, so the bridge below joins the
            // lenses' inner edges at cx ± (eyeGap − 8).
            c.roundedRect(ex - 8, eyeY - 6, 16, 12, 4);
            c.stroke({30, 30, 30}, 1.6);
        }
    }
    if (glasses) {
        c.moveTo(cx - eyeGap + 8, eyeY);
        c.lineTo(cx + eyeGap - 8, eyeY);
        c.stroke({30, 30, 30}, 1.6);
    }
    c.moveTo(cx, eyeY + 3);
    c.lineTo(cx - 3, eyeY + 14);
    c.lineTo(cx + 2, eyeY + 15);
    c.stroke(shade(skin, 0.7), 1.5);
    // The beard is painted after the nose and before the mouth, so the mouth stays visible over
    // it.
    if (beard) {
        c.moveTo(cx - faceW + 3, cy + 6);
        c.curveTo(cx - faceW + 6, cy + faceH + 6, cx + faceW - 6, cy + faceH + 6, cx + faceW - 3, cy + 6);
        c.curveTo(cx + 10, cy + faceH * 0.5, cx - 10, cy + faceH * 0.5, cx - faceW + 3, cy + 6);
        c.fill(shade(hair, 0.9));
    }
    // The mouth sits half of faceH below the face centre.
    const double mouthY = cy + faceH * 0.5;
    c.moveTo(cx - 9, mouthY);
    c.curveTo(cx - 4, mouthY + 6 * smile, cx + 4, mouthY + 6 * smile, cx + 9, mouthY);
    c.stroke({150, 60, 60}, 2);
    return c.jpeg(88);
}

} // namespace kelvra::server::pictures
