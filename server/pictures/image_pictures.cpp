/*
 * Draws the pictures of the images disciplines from a seed alone. concreteJpeg fills a pastel
 * canvas and hands two vivid colours to one of fourteen object painters. abstractJpeg lays one to
 * three random blobs on white, each with a gradient fill and a clipped texture. Every random
 * choice comes from an mt19937 seeded with the seed and is drawn in a fixed order, so the same
 * seed redraws the same picture. Adding, removing or reordering a draw, a palette entry or a
 * painter changes the picture that every stored seed stands for.
 */
#include "image_pictures.h"

#include "../drawing/canvas.h"

#include <cmath>
#include <random>

namespace kelvra::server::pictures {
namespace {

using drawing::Canvas;
using drawing::Colour;

constexpr double kPi = 3.14159265358979323846;
constexpr int W = kImageWidth;
constexpr int H = kImageHeight;

// Ten saturated colours for objects and blobs; every pick call passes 10 as the count, so the
// list's length and those literals must change together.
const Colour kVivid[] = {{220, 40, 40},  {240, 140, 20}, {230, 200, 30}, {60, 160, 60},  {40, 120, 220},
                         {130, 60, 190}, {230, 90, 160}, {0, 160, 170},  {140, 90, 40}, {90, 90, 100}};
// Five light backgrounds for concrete pictures, matched by the 5 passed to pick in concreteJpeg.
const Colour kPastel[] = {{250, 248, 235}, {232, 244, 252}, {238, 250, 236}, {252, 238, 240}, {244, 240, 252}};
const Colour kDark{40, 40, 40};

Colour pick(std::mt19937& rng, const Colour* list, int n)
{
    // Draws an index from 0 to n-1, so n must be the array's true length and at least 1.
    return list[std::uniform_int_distribution<int>(0, n - 1)(rng)];
}

Colour darker(Colour c)
{
    // Scales each colour channel to two thirds and keeps the alpha, so {220, 40, 40} becomes about
    // {146, 26, 26}; used for roofs, hulls and outlines.
    return {c.r * 2 / 3, c.g * 2 / 3, c.b * 2 / 3, c.a};
}

void ellipse(Canvas& c, double cx, double cy, double rx, double ry)
{
    // Draws a unit circle under a translate and a scale so it comes out with radii rx and ry; save
    // and restore keep that transform from reaching later shapes, and the caller fills or strokes
    // afterwards.
    c.save();
    c.translate(cx, cy);
    c.scale(rx, ry);
    c.circle(0, 0, 1);
    c.restore();
}

// All painters share one signature, a main and a second colour, so they fit the kKinds table; a
// painter that doesn't use a colour leaves it unnamed. Coordinates are pixels of the 90×78 canvas
// with y growing downwards.
void house(Canvas& c, Colour main, Colour other)
{
    c.rect(22, 36, 46, 34);
    c.fill(main);
    c.moveTo(16, 38);
    c.lineTo(45, 10);
    c.lineTo(74, 38);
    c.closePath();
    c.fill(darker(other));
    c.rect(39, 50, 12, 20);
    c.fill({120, 70, 30});
    c.rect(27, 43, 9, 9);
    c.fill({200, 230, 255});
    // The window rectangle is laid down a second time to give it a dark frame over its fill.
    c.rect(27, 43, 9, 9);
    c.stroke(kDark, 1);
}

void tree(Canvas& c, Colour main, Colour)
{
    c.rect(40, 44, 10, 28);
    c.fill({120, 75, 35});
    const Colour leaves{50, 150, 60};
    const double crown[][3] = {{45, 24, 16}, {32, 36, 13}, {58, 36, 13}, {45, 40, 12}};
    // Four overlapping circles form the crown; the main colour then dots four fruits over it.
    for (const auto& [x, y, r] : crown) {
        c.circle(x, y, r);
        c.fill(leaves);
    }
    for (const auto& [x, y] : {std::pair<double, double>{38, 20}, {54, 28}, {34, 40}, {52, 44}}) {
        c.circle(x, y, 4);
        c.fill(main);
    }
}

void cup(Canvas& c, Colour main, Colour)
{
    c.moveTo(24, 30);
    c.lineTo(60, 30);
    c.lineTo(56, 66);
    c.lineTo(28, 66);
    c.closePath();
    c.fill(main);
    c.arc(61, 45, 9, -kPi / 2, kPi / 2);
    c.stroke(darker(main), 4);
    ellipse(c, 42, 70, 26, 4);
    c.fill({200, 200, 200});
    for (double x : {34.0, 44.0}) {
        c.moveTo(x, 25);
        c.curveTo(x - 5, 19, x + 5, 15, x, 8);
        c.stroke({150, 150, 150}, 2);
    }
}

void sun(Canvas& c, Colour, Colour other)
{
    const Colour yellow{245, 190, 20};
    // Twelve rays at 30° steps, from radius 22 to 34 around (45, 39), in the second colour; they
    // start beyond the disc's radius of 18.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        c.moveTo(45 + 22 * std::cos(a), 39 + 22 * std::sin(a));
        c.lineTo(45 + 34 * std::cos(a), 39 + 34 * std::sin(a));
        c.stroke(other, 3);
    }
    c.circle(45, 39, 18);
    c.fill(yellow);
    c.circle(39, 35, 2);
    c.fill(kDark);
    c.circle(51, 35, 2);
    c.fill(kDark);
    // From 0.2 to π − 0.2 radians is the lower half of a circle when y grows downwards, so the
    // mouth reads as a smile.
    c.arc(45, 41, 8, 0.2, kPi - 0.2);
    c.stroke(kDark, 1.5);
}

void fish(Canvas& c, Colour main, Colour other)
{
    c.moveTo(62, 39);
    c.lineTo(82, 24);
    c.lineTo(82, 54);
    c.closePath();
    c.fill(other);
    ellipse(c, 42, 39, 26, 16);
    c.fill(main);
    c.circle(26, 35, 4);
    c.fill({255, 255, 255});
    c.circle(25, 35, 2);
    c.fill(kDark);
    c.arc(42, 39, 10, -kPi / 3, kPi / 3);
    c.stroke(darker(main), 1.5);
}

void car(Canvas& c, Colour main, Colour)
{
    c.roundedRect(10, 38, 70, 20, 6);
    c.fill(main);
    c.moveTo(24, 39);
    c.lineTo(32, 22);
    c.lineTo(58, 22);
    c.lineTo(68, 39);
    c.closePath();
    c.fill(main);
    c.rect(34, 26, 10, 12);
    c.fill({200, 230, 255});
    c.rect(47, 26, 12, 12);
    c.fill({200, 230, 255});
    for (double x : {26.0, 64.0}) {
        c.circle(x, 60, 9);
        c.fill(kDark);
        c.circle(x, 60, 4);
        c.fill({190, 190, 190});
    }
}

void flower(Canvas& c, Colour main, Colour)
{
    c.moveTo(45, 40);
    c.curveTo(42, 55, 48, 62, 45, 76);
    c.stroke({50, 140, 50}, 3);
    ellipse(c, 54, 60, 8, 4);
    c.fill({60, 160, 60});
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        c.circle(45 + 12 * std::cos(a), 28 + 12 * std::sin(a), 8);
        c.fill(main);
    }
    c.circle(45, 28, 7);
    c.fill({250, 210, 40});
}

void umbrella(Canvas& c, Colour main, Colour other)
{
    c.moveTo(45, 40);
    c.lineTo(45, 64);
    // The hook is a half circle centred 5 pixels left of the shaft, so it starts at the shaft's
    // end (45, 64).
    c.arc(40, 64, 5, 0, kPi);
    c.stroke(kDark, 2.5);
    // From π to 2π is the upper half with y downwards; closing across the diameter gives the
    // canopy, whose top is at y 8.
    c.arc(45, 40, 32, kPi, 2 * kPi);
    c.closePath();
    c.fill(main);
    for (double x : {24.0, 45.0, 66.0}) {
        // Each rib runs from the canopy's top to one of three points on its rim.
        c.moveTo(45, 8);
        c.curveTo(x, 20, x, 30, x, 40);
        c.stroke(other, 1.5);
    }
}

void star(Canvas& c, Colour main, Colour)
{
    // Ten corners alternate between radius 33 and 14 at 36° steps, starting straight up at −π/2,
    // which makes a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 == 0 ? 33 : 14;
        const double x = 45 + r * std::cos(a);
        const double y = 42 + r * std::sin(a);
        if (i == 0)
            c.moveTo(x, y);
        else
            c.lineTo(x, y);
    }
    c.closePath();
    c.fill(main);
}

void boat(Canvas& c, Colour main, Colour other)
{
    // Water spans the full width along the bottom 16 rows; it is drawn first so the hull sits over
    // it.
    c.rect(0, 62, W, 16);
    c.fill({120, 180, 230});
    c.moveTo(12, 52);
    c.lineTo(78, 52);
    c.lineTo(66, 66);
    c.lineTo(24, 66);
    c.closePath();
    c.fill(darker(main));
    c.moveTo(45, 8);
    c.lineTo(45, 52);
    c.stroke(kDark, 2);
    c.moveTo(47, 10);
    c.lineTo(72, 48);
    c.lineTo(47, 48);
    c.closePath();
    c.fill(other);
    c.moveTo(43, 16);
    c.lineTo(22, 48);
    c.lineTo(43, 48);
    c.closePath();
    c.fill({250, 250, 250});
}

void apple(Canvas& c, Colour main, Colour)
{
    // Two overlapping circles make the apple's double curve; the final highlight is
    // half-transparent white.
    c.circle(37, 44, 20);
    c.fill(main);
    c.circle(53, 44, 20);
    c.fill(main);
    c.moveTo(45, 26);
    c.curveTo(45, 18, 47, 14, 50, 10);
    c.stroke({110, 70, 30}, 3);
    ellipse(c, 56, 16, 8, 4);
    c.fill({60, 160, 60});
    c.circle(36, 36, 5);
    c.fill({255, 255, 255, 0.5});
}

void balloon(Canvas& c, Colour main, Colour)
{
    c.moveTo(45, 52);
    c.curveTo(38, 60, 52, 66, 44, 76);
    c.stroke(kDark, 1);
    ellipse(c, 45, 30, 19, 23);
    c.fill(main);
    c.moveTo(41, 56);
    c.lineTo(49, 56);
    c.lineTo(45, 52);
    c.closePath();
    c.fill(darker(main));
    ellipse(c, 38, 22, 4, 7);
    c.fill({255, 255, 255, 0.6});
}

void mushroom(Canvas& c, Colour main, Colour)
{
    c.roundedRect(36, 38, 18, 32, 6);
    c.fill({245, 235, 215});
    c.arc(45, 42, 30, kPi, 2 * kPi);
    c.closePath();
    c.fill(main);
    const double spots[][2] = {{33, 30}, {50, 24}, {62, 34}, {42, 37}};
    for (const auto& [x, y] : spots) {
        c.circle(x, y, 4);
        c.fill({255, 255, 255});
    }
}

void heart(Canvas& c, Colour main, Colour)
{
    c.moveTo(45, 70);
    c.curveTo(10, 46, 10, 14, 32, 14);
    c.curveTo(40, 14, 45, 22, 45, 26);
    c.curveTo(45, 22, 50, 14, 58, 14);
    c.curveTo(80, 14, 80, 46, 45, 70);
    c.closePath();
    c.fill(main);
}

using Draw = void (*)(Canvas&, Colour, Colour);
// Indexed by seed % kConcreteKinds, so the order here decides which object each stored seed shows.
const Draw kKinds[kConcreteKinds] = {house, tree, cup,   sun,     fish,     car,   flower,
                                     umbrella, star, boat, apple, balloon, mushroom, heart};

// Builds, without filling, a closed random shape of 3 to 8 corners spaced evenly round (cx, cy)
// from a random starting angle, each at 0.55 to 1.25 times radius. The path starts at the midpoint
// between the last and first corners. The curved form runs a curve through each corner to the next
// midpoint, which rounds the corners; the straight form joins the corners with lines. With 4
// corners and a start of 0, the corners lie towards 0°, 90°, 180° and 270°.
void blob(Canvas& c, std::mt19937& rng, double cx, double cy, double radius)
{
    std::uniform_real_distribution<double> jitter(0.55, 1.25);
    const int points = std::uniform_int_distribution<int>(3, 8)(rng);
    // Sized for the largest corner count the distribution above can give.
    double xs[8] = {}, ys[8] = {};
    const double turn = std::uniform_real_distribution<double>(0, 2 * kPi)(rng);
    for (int i = 0; i < points; ++i) {
        const double a = turn + i * 2 * kPi / points;
        const double r = radius * jitter(rng);
        xs[i] = cx + r * std::cos(a);
        ys[i] = cy + r * std::sin(a);
    }
    const bool curved = std::bernoulli_distribution(0.5)(rng);
    c.moveTo((xs[0] + xs[points - 1]) / 2, (ys[0] + ys[points - 1]) / 2);
    for (int i = 0; i < points; ++i) {
        const int n = (i + 1) % points;
        if (curved)
            c.curveTo(xs[i], ys[i], xs[i], ys[i], (xs[i] + xs[n]) / 2, (ys[i] + ys[n]) / 2);
        else
            c.lineTo(xs[i], ys[i]);
    }
    c.closePath();
}

// Covers the canvas with one of three patterns in ink: stripes, a grid of dots or zigzag lines,
// spaced 4 to 8 pixels apart and turned by a random angle about the centre. The pattern spans −60
// to 60 on each axis. That is more than the half-diagonal of the 90×78 canvas, about 59.5, so no
// rotation leaves a corner bare.
void texture(Canvas& c, std::mt19937& rng, Colour ink)
{
    const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
    const double step = std::uniform_int_distribution<int>(4, 8)(rng);
    c.save();
    c.translate(W / 2.0, H / 2.0);
    c.rotate(std::uniform_real_distribution<double>(0, kPi)(rng));
    for (double p = -60; p < 60; p += step) {
        if (kind == 0) {
            c.rect(-60, p, 120, step / 2.5);
            c.fill(ink);
        } else if (kind == 1) {
            for (double q = -60; q < 60; q += step) {
                c.circle(q, p, step / 4);
                c.fill(ink);
            }
        } else {
            c.moveTo(-60, p);
            for (double q = -60; q < 60; q += step)
                c.lineTo(q + step / 2, p + ((int(q / step) % 2) ? step / 2 : -step / 2));
            c.stroke(ink, 1);
        }
    }
    c.restore();
}

} // namespace

std::string concreteJpeg(std::uint32_t seed)
{
    // The draws come in a fixed order: background, then main, then second colour. The kind takes
    // no draw; it is the seed modulo kConcreteKinds, so seed 15 shows a tree.
    std::mt19937 rng(seed);
    const Colour background = pick(rng, kPastel, 5);
    const Colour main = pick(rng, kVivid, 10);
    const Colour other = pick(rng, kVivid, 10);
    Canvas canvas(W, H, background);
    kKinds[seed % kConcreteKinds](canvas, main, other);
    return canvas.jpeg(85);
}

std::string abstractJpeg(std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Canvas canvas(W, H, {255, 255, 255});
    // One to three shapes; centres stay at least 26 pixels from the sides and 24 from the top and
    // bottom, and radii run from 18 to 32.
    const int shapes = std::uniform_int_distribution<int>(1, 3)(rng);
    std::uniform_real_distribution<double> x(26, W - 26), y(24, H - 24), r(18, 32);
    for (int s = 0; s < shapes; ++s) {
        const Colour a = pick(rng, kVivid, 10);
        const Colour b = pick(rng, kVivid, 10);
        const double cx = x(rng), cy = y(rng), radius = r(rng);
        blob(canvas, rng, cx, cy, radius);
        // The blob is filled with a gradient from colour a at the top-left of its bounding square
        // to b at the bottom-right.
        canvas.fillLinear(cx - radius, cy - radius, a, cx + radius, cy + radius, b);
        // A second, newly drawn blob at 0.9 of the radius becomes the clip, so the translucent
        // white texture shows only inside it; restore removes the clip before the next shape.
        canvas.save();
        blob(canvas, rng, cx, cy, radius * 0.9);
        canvas.clip();
        texture(canvas, rng, {255, 255, 255, 0.55});
        canvas.restore();
    }
    return canvas.jpeg(85);
}

} // namespace kelvra::server::pictures
