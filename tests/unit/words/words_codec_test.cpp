// The random-words rules: the numbering of the memorise and answer grids, the marks, the
// answer text and the result grids.

#include "words_codec.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace words_codec;

namespace {

// The items "w1" to "w100", one per word place, in word order.
QStringList hundredWords()
{
    QStringList words;
    for (int i = 1; i <= kWordCount; ++i)
        words << QStringLiteral("w%1").arg(i);
    return words;
}

} // namespace

// Word numbers run across rows of 5, while place numbers run down columns of 20. At column 2, row
// 7, that gives word 7*5+2+1 = 38 and place 2*20+7+1 = 48. The memorise cell shows the place,
// three spaces, then the word.
TEST(WordsGrids, PlacesRunDownTheColumnsWhileWordsFillTheRows)
{
    const QStringList words = hundredWords();
    struct Case
    {
        int column, row, word, place;
    } cases[] = {{0, 0, 1, 1}, {1, 0, 2, 21}, {4, 0, 5, 81}, {0, 1, 6, 2}, {2, 7, 38, 48}, {4, 19, 100, 100}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        EXPECT_EQ(wordIndex(k.column, k.row) + 1, k.word);
        EXPECT_EQ(placeNumber(k.column, k.row), k.place);
        EXPECT_EQ(memoriseCell(words, k.column, k.row), QStringLiteral("%1   w%2").arg(k.place).arg(k.word));
    }
}

TEST(WordsGrids, ContentNeedsAHundredWordsAndIgnoresMore)
{
    // Fewer than 100 words, or no text at all, give an empty list rather than a partial one. A
    // 101st word is dropped.
    EXPECT_TRUE(splitWords(hundredWords().mid(0, 99).join('|')).isEmpty());
    EXPECT_TRUE(splitWords(QString()).isEmpty());
    QStringList more = hundredWords();
    more << QStringLiteral("extra");
    const QStringList words = splitWords(more.join('|'));
    ASSERT_EQ(words.size(), 100);
    EXPECT_EQ(words.last(), QStringLiteral("w100"));
}

TEST(WordsMarking, ExactWordsAreRightEverythingElseWrongEmptyStaysEmpty)
{
    // Marking trims the typed text and then compares it exactly, case included. Text that is blank
    // after trimming gives an empty cell and Mark::None.
    struct Case
    {
        const char* typed;
        const char* word;
        const char* marked;
        Mark mark;
    } cases[] = {{"apple", "apple", "√ apple", Mark::Right},
                 {"  apple ", "apple", "√ apple", Mark::Right},
                 {"Apple", "apple", "X Apple", Mark::Wrong},
                 {"苹果", "苹果", "√ 苹果", Mark::Right},
                 {"香蕉", "苹果", "X 香蕉", Mark::Wrong},
                 {"   ", "apple", "", Mark::None},
                 {"", "apple", "", Mark::None}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        const QString marked = markAnswer(QString::fromUtf8(k.typed), QString::fromUtf8(k.word));
        EXPECT_EQ(marked, QString::fromUtf8(k.marked));
        EXPECT_EQ(markOf(marked), k.mark);
    }
}

TEST(WordsAnswer, RightBareWrongMarkedEmptyAsOneSpace)
{
    // Of 100 cells, the right one loses "√ " and its blanks, the wrong one keeps "X " with its
    // trailing blank trimmed, and the empty ones become " ". The output always has one item per
    // cell.
    QStringList cells(kWordCount);
    cells[0] = QStringLiteral("√ apple");
    cells[1] = QStringLiteral("X pear ");
    cells[99] = QStringLiteral("  √ 苹果");
    const QStringList items = answerText(cells).split('|');
    ASSERT_EQ(items.size(), 100);
    EXPECT_EQ(items[0], QStringLiteral("apple"));
    EXPECT_EQ(items[1], QStringLiteral("X pear"));
    EXPECT_EQ(items[2], QStringLiteral(" "));
    EXPECT_EQ(items[99], QStringLiteral("苹果"));
    EXPECT_EQ(answerText(QStringList(kWordCount)), QStringList(kWordCount, QStringLiteral(" ")).join('|'));
}

TEST(WordsResultGrid, NumbersBesideTheAnswersOfTheirPlaces)
{
    const QStringList items = hundredWords();
    // Ten result columns pair up: each even column shows place numbers, and the odd column after
    // it shows the answer of that place. Column 2, row 0 is place 21. Place 21 is column 1, row 0
    // of the word grid, that is word index 1, so column 3 shows "w2".
    EXPECT_EQ(resultCell(items, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(resultCell(items, 2, 0), QStringLiteral("21"));
    EXPECT_EQ(resultCell(items, 8, 19), QStringLiteral("100"));
    EXPECT_EQ(resultCell(items, 1, 0), QStringLiteral("w1"));
    EXPECT_EQ(resultCell(items, 3, 0), QStringLiteral("w2"));
    EXPECT_EQ(resultCell(items, 9, 19), QStringLiteral("w100"));
    // Column 1, row 19 is place 20, which is word index 19*5 = 95. That lies beyond the 50 items
    // given.
    EXPECT_THROW(resultCell(items.mid(0, 50), 1, 19), std::out_of_range);

    // A blank answer is unmarked, and a trailing blank is trimmed. A leading "X " makes the answer
    // wrong even when the rest matches, and a difference in case alone also makes it wrong.
    EXPECT_EQ(resultMark(QStringLiteral(" "), QStringLiteral("apple")), Mark::None);
    EXPECT_EQ(resultMark(QStringLiteral("apple "), QStringLiteral("apple")), Mark::Right);
    EXPECT_EQ(resultMark(QStringLiteral("X apple"), QStringLiteral("apple")), Mark::Wrong);
    EXPECT_EQ(resultMark(QStringLiteral("APPLE"), QStringLiteral("apple")), Mark::Wrong);
}
