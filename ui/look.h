#pragma once

#include <QColor>
#include <QString>

// Look constants shared by every window of the program.
namespace kelvra::look {

// Marks of an answer cell or edit: right and wrong (the wrong text is drawn in an 8-point font).
inline QColor markRight()
{
    return QColor(144, 238, 144);
}
inline QColor markWrong()
{
    return QColor(250, 128, 114);
}
constexpr int markWrongPointSize = 8;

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
