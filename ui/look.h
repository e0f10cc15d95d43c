#pragma once

#include <QString>

// Look constants shared by every window of the program.
namespace kelvra::look {

// Height of the title area of a skinned window.
constexpr int titleHeight = 45;

// Chinese typefaces the windows name; the skin maps them onto installed faces.
inline QString lishuFamily()
{
    return QStringLiteral("隶书");
}
inline QString songtiFamily()
{
    return QStringLiteral("宋体");
}
inline QString xingkaiFamily()
{
    return QStringLiteral("华文行楷");
}

} // namespace kelvra::look
