/*
 * Tests the numbers codec from content to marked results. layoutContent splits "|"-joined content
 * into whole rows: shown keeps each item as given and contentItems keeps it trimmed. answerText
 * flattens a Grid of cells back into "|"-joined items, padding with blanks. markAnswer and
 * markResult rewrite cells as "given/correct" against the content, with "#" for a skipped cell.
 * advanceForDigit and acceptsKey drive entry one cell at a time. Every test builds its input from
 * the digits and emptyGrid helpers, so item k always holds the digit k mod 10.
 */
#include "numbers_codec.h"

#include <gtest/gtest.h>

using namespace numbers_codec;

namespace {

// n digits "0|1|2|...|9|0|..." (item k is k mod 10).
QString digits(int n)
{
    // For example, digits(12) gives "0|1|2|3|4|5|6|7|8|9|0|1", so any cell's expected digit
    // follows from its position alone.
    QStringList items;
    for (int k = 0; k < n; ++k)
        items << QString::number(k % 10);
    return items.join(QLatin1Char('|'));
}

Grid emptyGrid(int rows, int columns = 40)
{
    // Each of the rows holds `columns` default-constructed QStrings, so an untouched cell equals
    // QString(), which the marking tests compare against.
    return Grid(rows, std::vector<QString>(columns));
}

} // namespace

TEST(NumbersLayout, WholeRowsOnlyAndBlanksRemovedFromReference)
{
    struct Case
    {
        int items;
        int rows;
    } cases[] = {{200, 5}, {210, 5}, {39, 0}, {4000, 100}};
    for (const Case& c : cases) {
        const Layout l = layoutContent(digits(c.items), 40);
        EXPECT_EQ(l.rows, c.rows) << c.items;
        ASSERT_EQ(int(l.shown.size()), c.rows);
        if (c.rows > 0) {
            // The last shown cell is item rows*40-1, for example item 199 for 5 rows, whose digit
            // is 9.
            EXPECT_EQ(l.shown[c.rows - 1][39], QString::number((c.rows * 40 - 1) % 10));
        }
    }
    // " 7" plus 39 digits makes exactly one row of 40, with a leading blank in its first item.
    const Layout blanks = layoutContent(QStringLiteral(" 7|") + digits(39), 40);
    EXPECT_EQ(blanks.shown[0][0], QStringLiteral(" 7"));
    EXPECT_EQ(blanks.contentItems[0][0], QStringLiteral("7"));
}

TEST(NumbersLayout, RefusesMoreThanHundredRows)
{
    // 4040 items are 101 whole rows, one past the limit.
    EXPECT_THROW(layoutContent(digits(4040), 40), LayoutError);
}

TEST(NumbersAnswer, TextRule)
{
    // 5 rows of 40 make 200 cells; only the first 38 of row 0 are filled.
    Grid g = emptyGrid(5);
    for (int c = 0; c < 38; ++c)
        g[0][c] = QString::number(c % 10);
    QStringList expected;
    for (int c = 0; c < 38; ++c)
        expected << QString::number(c % 10);
    // The 162 untouched cells (200 - 38) each come out as a single space.
    for (int k = 0; k < 162; ++k)
        expected << QStringLiteral(" ");
    EXPECT_EQ(answerText(g), expected.join('|'));

    // Empty grid: 200 blanks. Cells are trimmed.
    Grid e = emptyGrid(5);
    // Row 1, column 3 is item 1*40+3 = 43 of the flattened answer.
    e[1][3] = QStringLiteral(" 5 ");
    const QStringList items = answerText(e).split('|');
    EXPECT_EQ(items.size(), 200);
    EXPECT_EQ(items[43], QStringLiteral("5"));

    // Six or more rows: stop after the row that passes 200 items.
    EXPECT_EQ(answerText(emptyGrid(6)).split('|').size(), 240);
    EXPECT_EQ(answerText(emptyGrid(9)).split('|').size(), 240);
}

TEST(NumbersMarking, SkippedWrongAndTrailingCells)
{
    const Layout l = layoutContent(digits(200), 40);
    Grid g = emptyGrid(5);
    for (int c = 0; c < 38; ++c)
        g[0][c] = l.contentItems[0][c];
    g[0][5] = QString();           // skipped in the middle
    g[0][7] = QStringLiteral("9"); // wrong (content 7)
    // Cells 0..37 of row 0 match the content, except one cleared cell and one wrong cell.
    markAnswer(g, l.contentItems);

    EXPECT_EQ(g[0][0], QStringLiteral("0"));
    // An empty cell before the last answered one is marked "#" followed by the correct digit.
    EXPECT_EQ(g[0][5], QStringLiteral("#/5"));
    EXPECT_EQ(g[0][7], QStringLiteral("9/7"));
    // Cells past the last answered one in the same row show only "/" and the correct digit.
    EXPECT_EQ(g[0][38], QStringLiteral("/8"));
    EXPECT_EQ(g[0][39], QStringLiteral("/9"));
    EXPECT_EQ(g[1][0], QString()); // rows after the last answered row stay empty
    // isRight compares a cell with the content item at the given row and column. A marked wrong
    // cell and an empty one both count as not right.
    EXPECT_TRUE(isRight(g[0][0], l.contentItems, 0, 0));
    EXPECT_FALSE(isRight(g[0][7], l.contentItems, 0, 7));
    EXPECT_FALSE(isRight(g[1][0], l.contentItems, 1, 0));

    // Answer reaching into row 2: every earlier empty cell is "#".
    Grid h = emptyGrid(5);
    // Only row 2, column 3 is answered, so every empty cell before it, across rows 0 to 2, becomes
    // "#/digit".
    h[2][3] = QStringLiteral("3");
    markAnswer(h, l.contentItems);
    EXPECT_EQ(h[0][0], QStringLiteral("#/0"));
    EXPECT_EQ(h[2][2], QStringLiteral("#/2"));
    EXPECT_EQ(h[2][3], QStringLiteral("3"));
    EXPECT_EQ(h[2][4], QStringLiteral("/4"));
    EXPECT_EQ(h[3][0], QString());

    // Nothing answered: row 0 shows only the correct digits.
    Grid e = emptyGrid(5);
    markAnswer(e, l.contentItems);
    EXPECT_EQ(e[0][0], QStringLiteral("/0"));
    EXPECT_EQ(e[1][0], QString());
}

TEST(NumbersEntry, AdvanceAndKeyFilter)
{
    // With empty text the position does not move. A digit moves one cell to the right and wraps to
    // the next row at the last column. The last cell of the grid goes back to (0, 0) with the
    // third field false.
    EXPECT_EQ(advanceForDigit(0, 0, 5, 40, QString()), std::nullopt);
    EXPECT_EQ(advanceForDigit(0, 0, 5, 40, "4"), (CellPos{0, 1, true}));
    EXPECT_EQ(advanceForDigit(2, 39, 5, 40, "4"), (CellPos{3, 0, true}));
    EXPECT_EQ(advanceForDigit(4, 39, 5, 40, "4"), (CellPos{0, 0, false}));
    // With 30 columns the wrap happens after column 29, not 39.
    EXPECT_EQ(advanceForDigit(0, 29, 5, 30, "1"), (CellPos{1, 0, true}));

    EXPECT_TRUE(acceptsKey('0'));
    EXPECT_TRUE(acceptsKey('9'));
    // Character code 8 is backspace, which is accepted along with the ten digits, while letters,
    // space and a CJK ideograph are refused.
    EXPECT_TRUE(acceptsKey(QChar(8)));
    EXPECT_FALSE(acceptsKey('a'));
    EXPECT_FALSE(acceptsKey(' '));
    EXPECT_FALSE(acceptsKey(QChar(0x4e00)));
}

TEST(NumbersResult, FillAndMark)
{
    // Answer of 38 digits then blanks, against 200 content digits.
    QStringList answer;
    for (int k = 0; k < 38; ++k)
        answer << QString::number(k % 10);
    answer[3] = QStringLiteral("8");
    for (int k = 38; k < 200; ++k)
        answer << QStringLiteral(" ");
    // resultGrid takes the column count before the row count, the reverse of emptyGrid's order.
    Grid g = resultGrid(answer.join('|'), 40, 5);
    markResult(g, digits(200), 40);
    EXPECT_EQ(g[0][0], QStringLiteral("0"));
    EXPECT_EQ(g[0][3], QStringLiteral("8/3"));
    // A blank answer item stays a space in the cell, so a blank under content 8 reads " /8".
    EXPECT_EQ(g[0][38], QStringLiteral(" /8"));
    EXPECT_FALSE(resultCellIsWrong(g[0][0]));
    // Cell (4, 39) holds a blank answer under content 9, so it is wrong.
    EXPECT_TRUE(resultCellIsWrong(g[4][39]));

    // A short answer leaves the rest empty, marked against the content.
    Grid s = resultGrid(QStringLiteral("1|2"), 40, 5);
    // A two-item answer fills cells 0 and 1 only; cell 2 starts as an empty QString.
    EXPECT_EQ(s[0][2], QString());
    markResult(s, digits(200), 40);
    EXPECT_EQ(s[0][1], QStringLiteral("2/1"));
    EXPECT_EQ(s[0][2], QStringLiteral("/2"));
    // Content shorter than the grid: missing items are empty.
    Grid t = resultGrid(QStringLiteral("1"), 40, 5);
    // With one content item, cell 1 has nothing to be marked against and stays empty.
    markResult(t, QStringLiteral("1"), 40);
    EXPECT_EQ(t[0][0], QStringLiteral("1"));
    EXPECT_EQ(t[0][1], QString());
}

TEST(NumbersResult, MarkingScope)
{
    // Answer "1|2|3" against content 0,1,2,...: cells past the answer, or past the first n,
    // stay unmarked; the rest are marked as usual.
    struct Case
    {
        // answerItems and firstN are both -1 when unlimited, as in the default {}: with no limit
        // every cell is marked, including "/3" and "/4" past the answer.
        ResultMarking how;
        std::vector<QString> firstRow; // cells 0..4 after marking
    };
    const Case cases[] = {
        {{}, {"1/0", "2/1", "3/2", "/3", "/4"}},
        {{3, -1}, {"1/0", "2/1", "3/2", "", ""}},
        {{-1, 2}, {"1/0", "2/1", "3", "", ""}},
        {{3, 1}, {"1/0", "2", "3", "", ""}},
    };
    // For example {3, 1}: only cell 0 is marked, so "2" and "3" stay as answered and cells past
    // the three answer items stay empty.
    for (const Case& c : cases) {
        Grid g = resultGrid(QStringLiteral("1|2|3"), 30, 2);
        markResult(g, digits(60), 30, c.how);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(g[0][k], c.firstRow[k]) << "answerItems " << c.how.answerItems << " firstN " << c.how.firstN
                                              << " cell " << k;
    }
}
