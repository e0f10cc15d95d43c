#pragma once

#include <string>
#include <vector>

#include <turbojpeg.h>

// JPEG pictures made in a test: plain ones, and forged ones whose header claims another size
// than their data holds.
namespace test_jpeg {

// A w×h picture of one colour (with a faint diagonal so the data is not all alike).
inline std::string make(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels;
    pixels.reserve(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.insert(pixels.end(), {r, g, static_cast<unsigned char>(b ^ ((x + y) & 1))});
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj, pixels.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
    std::string jpeg = rc == 0 ? std::string(reinterpret_cast<char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

// `jpeg` with the size in its frame header replaced by w×h: its scan data then ends long
// before the picture it claims is filled.
inline std::string claimingSize(std::string jpeg, int w, int h)
{
    const size_t sof = jpeg.find("\xff\xc0");
    if (sof == std::string::npos || sof + 9 > jpeg.size())
        return {};
    jpeg[sof + 5] = char(h >> 8);
    jpeg[sof + 6] = char(h & 0xff);
    jpeg[sof + 7] = char(w >> 8);
    jpeg[sof + 8] = char(w & 0xff);
    return jpeg;
}

} // namespace test_jpeg
