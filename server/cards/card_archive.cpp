#include "card_archive.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include <turbojpeg.h>
#include <zip.h>

namespace kelvra::server::cards {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 168;

struct Rgb
{
    unsigned char r, g, b;
};

class Canvas
{
public:
    Canvas() : m_pixels(kWidth * kHeight * 3, 255) {}

    void set(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return;
        unsigned char* p = &m_pixels[(y * kWidth + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    void fill(int x0, int y0, int w, int h, Rgb c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                set(x, y, c);
    }
    const std::vector<unsigned char>& pixels() const { return m_pixels; }

private:
    std::vector<unsigned char> m_pixels;
};

// 5x7 glyphs for the rank marks, row by row.
const char* glyph(char c)
{
    switch (c) {
    case 'A':
        return " ### #   ##   #######   ##   ##   #";
    case '2':
        return " ### #   #    #   #   #   #   #####";
    case '3':
        return "#####   #   #     #     ##   # ### ";
    case '4':
        return "   #   ##  # # #  # #####   #    # ";
    case '5':
        return "######    ####     #    ##   # ### ";
    case '6':
        return "  ##  #   #    #### #   ##   # ### ";
    case '7':
        return "#####    #   #   #   #    #    #   ";
    case '8':
        return " ### #   ##   # ### #   ##   # ### ";
    case '9':
        return " ### #   ##   # ####    #   #  ##  ";
    case '1':
        return "  #   ##    #    #    #    #   ### ";
    case '0':
        return " ### #   ##  ### # ###  ##   # ### ";
    case 'J':
        return "  ###   #    #    #    # #  #  ##  ";
    case 'Q':
        return " ### #   ##   ##   ## # ##  #  ## #";
    case 'K':
        return "#   ##  # # #  ##   # #  #  # #   #";
    default:
        return "";
    }
}

void drawText(Canvas& canvas, const std::string& text, int x, int y, int scale, Rgb colour)
{
    for (char c : text) {
        const std::string g = glyph(c);
        for (int i = 0; i < 35 && i < static_cast<int>(g.size()); ++i)
            if (g[i] == '#')
                canvas.fill(x + (i % 5) * scale, y + (i / 5) * scale, scale, scale, colour);
        x += 6 * scale;
    }
}

// Whether (u, v), v pointing up, lies inside the suit's symbol of half-size 1.
bool insideSuit(int suit, double u, double v)
{
    auto heart = [](double x, double y) {
        x *= 1.15;
        y = y * 1.15 + 0.15;
        const double a = x * x + y * y - 1;
        return a * a * a - x * x * y * y * y <= 0;
    };
    auto stem = [](double x, double y) { return y < -0.3 && y > -1.0 && std::abs(x) < 0.12 + (-0.3 - y) * 0.45; };
    auto disc = [](double x, double y, double cx, double cy, double r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    switch (suit) {
    case 1:
        return heart(u, -v * 1.2 - 0.15) || stem(u, v);
    case 2:
        return heart(u, v);
    case 3:
        return disc(u, v, 0, 0.42, 0.34) || disc(u, v, -0.4, -0.08, 0.34) || disc(u, v, 0.4, -0.08, 0.34) || stem(u, v);
    default:
        return std::abs(u) * 1.35 + std::abs(v) <= 1.0;
    }
}

void drawSuit(Canvas& canvas, int suit, int cx, int cy, int radius, Rgb colour)
{
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (insideSuit(suit, double(x - cx) / radius, double(cy - y) / radius))
                canvas.set(x, y, colour);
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

std::string toJpeg(const Canvas& canvas)
{
    tjhandle handle = tjInitCompress();
    if (!handle)
        throw std::runtime_error("turbojpeg init failed");
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc =
        tjCompress2(handle, canvas.pixels().data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg, &size, TJSAMP_444, 90, 0);
    std::string out;
    if (rc == 0)
        out.assign(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(handle);
    if (rc != 0)
        throw std::runtime_error("JPEG compression failed");
    return out;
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
    Canvas canvas;
    const Rgb border{60, 60, 60};
    canvas.fill(0, 0, kWidth, 2, border);
    canvas.fill(0, kHeight - 2, kWidth, 2, border);
    canvas.fill(0, 0, 2, kHeight, border);
    canvas.fill(kWidth - 2, 0, 2, kHeight, border);
    if (code == 0) {
        // The back: a blue lattice.
        for (int y = 4; y < kHeight - 4; ++y)
            for (int x = 4; x < kWidth - 4; ++x)
                canvas.set(x, y, ((x + y) / 6 + (x - y + 600) / 6) % 2 ? Rgb{40, 70, 150} : Rgb{90, 130, 210});
        return toJpeg(canvas);
    }
    const int suit = code / 100;
    const int rank = code % 100;
    const Rgb colour = suit == 2 || suit == 4 ? Rgb{200, 20, 30} : Rgb{20, 20, 20};
    drawText(canvas, rankText(rank), 8, 8, 3, colour);
    drawSuit(canvas, suit, 18, 45, 10, colour);
    drawSuit(canvas, suit, kWidth / 2, kHeight / 2 + 12, 34, colour);
    drawText(canvas, rankText(rank), kWidth - 8 - static_cast<int>(rankText(rank).size()) * 18 + 3, kHeight - 30, 3,
             colour);
    return toJpeg(canvas);
}

const std::string& cardArchive()
{
    static const std::string archive = buildArchive();
    return archive;
}

} // namespace kelvra::server::cards
