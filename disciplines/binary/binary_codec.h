#pragma once

// The rules of the binary-digits discipline that differ from random numbers; everything else
// (layout, answer text, marking) is numbers_codec with rows of 30.

#include <array>

#include <QChar>
#include <QString>

namespace binary_codec {

// Digits per grid row.
constexpr int kColumns = 30;
// The answer text ends after the first whole row that takes it past this many items.
constexpr int kAnswerItemLimit = 600;
// Rows of the result window's grids (600 digits).
constexpr int kResultRows = 20;

// "0", "1" and Backspace are the only characters the answer grid accepts.
bool acceptsKey(QChar ch);

// The "划线" grouping: a combo item and its lines, at most `count` of them, one after every
// `digits` cells of a row.
struct GroupLines
{
    const char16_t* item;
    int digits;
    int count;
};

constexpr std::array<GroupLines, 5> kGroupLines{{
    {u"5个数字", 5, 6},
    {u"6个数字", 6, 5},
    {u"9个数字", 9, 4},
    {u"10个数字", 10, 3},
    {u"15个数字", 15, 3},
}};
// The combo starts at "6个数字".
constexpr int kGroupStart = 1;

} // namespace binary_codec
