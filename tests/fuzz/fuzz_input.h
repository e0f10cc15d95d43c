#pragma once

// Helpers shared by the fuzz targets: the raw input as text and split into parts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

namespace fuzz {

inline std::string bytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline QString text(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The input cut at every byte 0x00 into at most `count` parts (the last keeps the rest);
// missing parts are empty.
inline std::vector<std::string> parts(const std::string& bytes, std::size_t count)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() + 1 < count) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            break;
        out.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    out.push_back(bytes.substr(start));
    out.resize(count);
    return out;
}

} // namespace fuzz
