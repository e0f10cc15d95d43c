#include "utf8.h"

namespace kelvra::server::utf8 {
namespace {

// Decodes the code point at i, advancing i; -1 on malformed input.
long next(const std::string& s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    long cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return -1;
    }
    if (i + extra >= s.size())
        return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    static const long minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    i += extra + 1;
    return cp;
}

} // namespace

bool isValid(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
        if (next(text, i) < 0)
            return false;
    return true;
}

std::size_t length(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        if (next(text, i) < 0)
            ++i;
    return count;
}

bool hasControl(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const long cp = next(text, i);
        if (cp < 0)
            ++i;
        else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))
            return true;
    }
    return false;
}

} // namespace kelvra::server::utf8
