// The digit rules at the binary row width of 30: layout, the 600-item answer stop, the "#"
// and "/" marks of the challenge grid and the result-window marking; and the binary keys.

#include "binary_codec.h"
#include "numbers_codec.h"

#include <gtest/gtest.h>

using namespace numbers_codec;
using binary_codec::kColumns;

namespace {

// n binary digits; item k is "1" when k mod 3 == 0, else "0".
QStringList bits(int n)
{
    QStringList items;
    for (int k = 0; k < n; ++k)
        items << QString::number(k % 3 == 0 ? 1 : 0);
    return items;
}

Grid grid(int rows)
{
    return Grid(rows, std::vector<QString>(kColumns));
}

QString flip(const QString& bit)
{
    return bit == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
}

} // namespace

TEST(BinaryLayout, RowsOfThirtyAndTheHundredRowBound)
{
    struct Case
    {
        int items;
        int rows;
    } cases[] = {{600, 20}, {610, 20}, {29, 0}, {3000, 100}};
    for (const Case& c : cases) {
        const QStringList items = bits(c.items);
        const Layout l = layoutContent(items.join('|'), kColumns);
        EXPECT_EQ(l.rows, c.rows) << c.items;
        ASSERT_EQ(int(l.contentItems.size()), c.rows);
        if (c.rows > 0) {
            // The last shown digit is item rows*30-1; the 10 digits after row 20 of 610 are not shown.
            EXPECT_EQ(l.contentItems[c.rows - 1][29], items[c.rows * kColumns - 1]) << c.items;
            EXPECT_EQ(int(l.contentItems[c.rows - 1].size()), kColumns);
        }
    }
    EXPECT_THROW(layoutContent(bits(3030).join('|'), kColumns), LayoutError);
}

TEST(BinaryAnswer, StopsAfterTheRowThatPassesSixHundred)
{
    struct Case
    {
        int rows;
        int items;
    } cases[] = {{20, 600}, {21, 630}, {25, 630}, {5, 150}};
    for (const Case& c : cases) {
        Grid g = grid(c.rows);
        g[0][0] = QStringLiteral(" 1 ");
        const QStringList text = answerText(g, binary_codec::kAnswerItemLimit).split('|');
        EXPECT_EQ(int(text.size()), c.items) << c.rows;
        EXPECT_EQ(text[0], QStringLiteral("1"));
        EXPECT_EQ(text[1], QStringLiteral(" "));
    }
}

TEST(BinaryMarking, SkippedTrailingAndLaterRowsAtWidthThirty)
{
    const QStringList items = bits(600);
    const Layout l = layoutContent(items.join('|'), kColumns);
    Grid g = grid(20);
    // Row 0: all right; row 1: column 0 wrong, column 1 skipped, column 2 right, nothing after.
    for (int c = 0; c < kColumns; ++c)
        g[0][c] = items[c];
    g[1][0] = flip(items[30]);
    g[1][2] = items[32];
    markAnswer(g, l.contentItems);

    EXPECT_EQ(g[0][29], items[29]);
    EXPECT_TRUE(isRight(g[0][29], l.contentItems, 0, 29));
    EXPECT_EQ(g[1][0], flip(items[30]) + QStringLiteral("/") + items[30]);
    EXPECT_EQ(g[1][1], QStringLiteral("#/") + items[31]);
    EXPECT_EQ(g[1][2], items[32]);
    // After the last answered cell of its row: "/" + the digit, no "#"; the row's last column is 29.
    EXPECT_EQ(g[1][3], QStringLiteral("/") + items[33]);
    EXPECT_EQ(g[1][29], QStringLiteral("/") + items[59]);
    EXPECT_FALSE(isRight(g[1][29], l.contentItems, 1, 29));
    // Rows after the last answered one stay empty.
    EXPECT_EQ(g[2][0], QString());
}

TEST(BinaryResultMarking, TwentyRowsAndOnlyAnsweredCellsMarked)
{
    const QStringList content = bits(600);
    QStringList answer = content.mid(0, 45);
    answer[1] = flip(content[1]);
    answer[40] = QStringLiteral(" ");
    const QString text = answer.join('|');
    Grid g = resultGrid(text, kColumns, binary_codec::kResultRows);
    ASSERT_EQ(int(g.size()), 20);
    markResult(g, content.join('|'), kColumns, ResultMarking{int(answer.size()), -1});

    EXPECT_EQ(g[0][0], content[0]);
    EXPECT_FALSE(resultCellIsWrong(g[0][0]));
    EXPECT_EQ(g[0][1], flip(content[1]) + QStringLiteral("/") + content[1]);
    EXPECT_EQ(g[1][10], QStringLiteral(" /") + content[40]);
    EXPECT_EQ(g[1][14], content[44]);
    // Past the end of the answer: empty and unmarked.
    EXPECT_EQ(g[1][15], QString());
    EXPECT_EQ(g[19][29], QString());
    EXPECT_FALSE(resultCellIsWrong(g[19][29]));

    // A full 600-digit answer fills the last cell of row 20.
    Grid full = resultGrid(content.join('|'), kColumns, binary_codec::kResultRows);
    EXPECT_EQ(full[19][29], content[599]);
}

TEST(BinaryKeys, OnlyZeroOneAndBackspace)
{
    for (QChar ch : {QChar('0'), QChar('1'), QChar(8)})
        EXPECT_TRUE(binary_codec::acceptsKey(ch)) << int(ch.unicode());
    for (QChar ch : {QChar('2'), QChar('9'), QChar('a'), QChar(' '), QChar('#')})
        EXPECT_FALSE(binary_codec::acceptsKey(ch)) << int(ch.unicode());
}
