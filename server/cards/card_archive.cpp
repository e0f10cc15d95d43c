#include "card_archive.h"

#include <cmath>
#include <stdexcept>

#include <zip.h>

#include "../drawing/canvas.h"

namespace kelvra::server::cards {
namespace {

// The pictures' size: the client shows them stretched to 105x135 (positions) and 105x125
// (palette), and marks them in picture pixels.
constexpr int kWidth = 105;
constexpr int kHeight = 150;

using drawing::Canvas;
using drawing::Colour;
using drawing::Font;

const Colour kRed{200, 20, 30};
const Colour kBlack{20, 20, 20};
const Colour kWhite{255, 255, 255};
const Colour kEdge{90, 90, 90};

// The suit's symbol as a path in a box of half-size 1 around the origin (y pointing down).
void suitPath(Canvas& c, int suit)
{
    auto stem = [&c] {
        c.moveTo(0, 0.2);
        c.lineTo(-0.38, 0.98);
        c.lineTo(0.38, 0.98);
        c.closePath();
    };
    switch (suit) {
    case 1: // spades: a heart upside down on a stem
        c.moveTo(0, -0.98);
        c.curveTo(-0.25, -0.62, -1.0, -0.3, -1.0, 0.16);
        c.curveTo(-1.0, 0.62, -0.38, 0.74, 0, 0.34);
        c.curveTo(0.38, 0.74, 1.0, 0.62, 1.0, 0.16);
        c.curveTo(1.0, -0.3, 0.25, -0.62, 0, -0.98);
        c.closePath();
        stem();
        break;
    case 2: // hearts
        c.moveTo(0, 0.92);
        c.curveTo(-0.25, 0.6, -1.0, 0.22, -1.0, -0.32);
        c.curveTo(-1.0, -0.86, -0.36, -1.0, 0, -0.52);
        c.curveTo(0.36, -1.0, 1.0, -0.86, 1.0, -0.32);
        c.curveTo(1.0, 0.22, 0.25, 0.6, 0, 0.92);
        c.closePath();
        break;
    case 3: // clubs: three leaves on a stem
        c.circle(0, -0.46, 0.4);
        c.circle(-0.47, 0.12, 0.4);
        c.circle(0.47, 0.12, 0.4);
        stem();
        break;
    default: // diamonds
        c.moveTo(0, -1);
        c.lineTo(0.76, 0);
        c.lineTo(0, 1);
        c.lineTo(-0.76, 0);
        c.closePath();
        break;
    }
}

void drawSuit(Canvas& c, int suit, double cx, double cy, double halfSize, Colour colour)
{
    c.save();
    c.translate(cx, cy);
    c.scale(halfSize, halfSize);
    suitPath(c, suit);
    c.restore();
    c.fill(colour);
}

std::string rankText(int rank)
{
    switch (rank) {
    case 1:
        return "A";
    case 11:
        return "J";
    case 12:
        return "Q";
    case 13:
        return "K";
    default:
        return std::to_string(rank);
    }
}

// The index of a corner: the rank above a small suit, both within the 25 pixels of the card's
// left edge that the fanned rows leave visible.
void drawIndex(Canvas& c, int suit, int rank, Colour colour)
{
    const std::string text = rankText(rank);
    const Font font{"DejaVu Sans", text.size() > 1 ? 15.0 : 20.0, true};
    c.centredText(text, font, 12.5, 14, colour);
    drawSuit(c, suit, 12.5, 34, 8, colour);
}

void drawBack(Canvas& c)
{
    c.roundedRect(0.5, 0.5, kWidth - 1, kHeight - 1, 7);
    c.fill(kWhite);
    c.roundedRect(5, 5, kWidth - 10, kHeight - 10, 5);
    c.fillLinear(0, 0, {40, 70, 150}, kWidth, kHeight, {70, 110, 190});
    // A lattice of thin light lines over the blue.
    c.save();
    c.roundedRect(5, 5, kWidth - 10, kHeight - 10, 5);
    c.clip();
    for (int d = -kHeight; d < kWidth + kHeight; d += 10) {
        c.moveTo(d, 0);
        c.lineTo(d + kHeight, kHeight);
        c.moveTo(d + kHeight, 0);
        c.lineTo(d, kHeight);
    }
    c.stroke({150, 180, 235}, 1);
    c.restore();
    c.roundedRect(0.5, 0.5, kWidth - 1, kHeight - 1, 7);
    c.stroke(kEdge, 1);
}

void drawFace(Canvas& c, int code)
{
    const int suit = code / 100;
    const int rank = code % 100;
    const Colour colour = suit == 2 || suit == 4 ? kRed : kBlack;
    c.roundedRect(0.5, 0.5, kWidth - 1, kHeight - 1, 7);
    c.stroke(kEdge, 1);

    drawIndex(c, suit, rank, colour);
    // The same index upside down in the opposite corner.
    c.save();
    c.translate(kWidth, kHeight);
    c.rotate(M_PI);
    drawIndex(c, suit, rank, colour);
    c.restore();

    const double cx = kWidth / 2.0 + 6;
    const double cy = kHeight / 2.0;
    if (rank >= 11) {
        // Court cards: a framed panel with the big letter over its suit.
        // Between the two indexes, clear of both.
        c.roundedRect(27, 20, 52, 108, 4);
        c.fill({250, 240, 205});
        c.roundedRect(27, 20, 52, 108, 4);
        c.stroke(colour, 1.5);
        c.centredText(rankText(rank), {"DejaVu Serif", 40, true}, 53, cy - 16, colour);
        drawSuit(c, suit, 53, cy + 26, 13, colour);
        return;
    }
    drawSuit(c, suit, cx, cy, rank == 1 ? 30 : 24, colour);
    if (rank > 1)
        c.centredText(rankText(rank), {"DejaVu Sans", 15, true}, cx, cy + 44, colour);
}

std::string buildArchive()
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw std::runtime_error("zip buffer failed");
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        throw std::runtime_error("zip open failed");
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (int code : deckCodes())
        files.emplace_back(std::to_string(code) + ".jpg", cardPicture(code));
    files.emplace_back("blank.jpg", cardPicture(0));
    for (const auto& [name, data] : files) {
        zip_source_t* entry = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!entry || zip_file_add(archive, name.c_str(), entry, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(entry);
            zip_discard(archive);
            zip_source_free(buffer);
            throw std::runtime_error("zip add failed");
        }
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw std::runtime_error("zip close failed");
    }
    std::string bytes;
    if (zip_source_open(buffer) == 0) {
        char chunk[65536];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, static_cast<size_t>(n));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (bytes.empty())
        throw std::runtime_error("zip read failed");
    return bytes;
}

} // namespace

std::vector<int> deckCodes()
{
    std::vector<int> codes;
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank)
            codes.push_back(suit * 100 + rank);
    return codes;
}

std::string cardPicture(int code)
{
    Canvas canvas(kWidth, kHeight, kWhite);
    if (code == 0)
        drawBack(canvas);
    else
        drawFace(canvas, code);
    return canvas.jpeg(92);
}

const std::string& cardArchive()
{
    static const std::string archive = buildArchive();
    return archive;
}

} // namespace kelvra::server::cards
