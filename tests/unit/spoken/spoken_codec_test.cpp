// Spoken-numbers rules: the layout in rows of 30 with its extra row, the answer cells sent for
// each digit count and the playback schedule tick by tick.

#include <gtest/gtest.h>

#include "spoken_codec.h"

namespace {

using spoken_codec::Grid;

// Builds n digit items cycling from offset, joined by '|'. For example, digits(3) gives "0|1|2"
// and digits(3, 8) gives "8|9|0".
QString digits(int n, int offset = 0)
{
    QStringList items;
    for (int k = 0; k < n; ++k)
        items << QString::number((k + offset) % 10);
    return items.join('|');
}

// A grid of rows by kColumns empty cells. The first answered cells are filled row after row, 30 to
// a row, each with k % 10.
Grid filledCells(int rows, int answered)
{
    Grid cells(rows, std::vector<QString>(spoken_codec::kColumns));
    for (int k = 0; k < answered; ++k)
        cells[k / 30][k % 30] = QString::number(k % 10);
    return cells;
}

TEST(SpokenLayout, RowsHoldTheRestAndAnEmptyRowAfterWholeRows)
{
    struct Case
    {
        int digits, rows, lastRowDigits;
    };
    // 100 digits make three rows of 30 plus a row of 10, so 4 rows. 200 make six rows plus 20, so
    // 7. 300 fill ten whole rows exactly, and an 11th, empty row follows.
    for (const Case c : {Case{100, 4, 10}, Case{200, 7, 20}, Case{300, 11, 0}}) {
        const auto layout = spoken_codec::layoutContent(digits(c.digits));
        EXPECT_EQ(layout.rows, c.rows) << c.digits;
        const auto& last = layout.contentItems.back();
        const int filled = int(std::count_if(last.begin(), last.end(), [](const QString& s) { return !s.isEmpty(); }));
        EXPECT_EQ(filled, c.lastRowDigits) << c.digits;
    }
    // Blanks around an item are dropped from the reference, kept in what is shown.
    const auto layout = spoken_codec::layoutContent(QStringLiteral(" 7|8 "));
    EXPECT_EQ(layout.contentItems[0][0], QStringLiteral("7"));
    EXPECT_EQ(layout.shown[0][0], QStringLiteral(" 7"));
    // Content this long is refused with numbers_codec's LayoutError, not laid out partly.
    EXPECT_THROW(spoken_codec::layoutContent(digits(3000)), numbers_codec::LayoutError);
}

TEST(SpokenAnswer, WholeRowsUntilTheCountIsReached)
{
    struct Case
    {
        int digits, cells;
    };
    for (const Case c : {Case{100, 120}, Case{200, 210}, Case{300, 300}}) {
        // The grid has digits / 30 + 1 rows: 4 rows for 100 digits, 11 for 300.
        const Grid cells = filledCells(c.digits / 30 + 1, c.digits);
        const QStringList sent = spoken_codec::answerText(cells, c.digits).split('|');
        EXPECT_EQ(sent.size(), c.cells) << c.digits;
        EXPECT_EQ(sent.first(), QStringLiteral("0"));
        // 100 digits send 120 cells (4 whole rows), the last of them blank. 300 send exactly 300,
        // the last being cell 299, which holds 299 % 10 = 9.
        EXPECT_EQ(sent.last(), c.cells > c.digits ? QStringLiteral(" ") : QStringLiteral("9")) << c.digits;
    }
    // The rows run out first: everything there is.
    EXPECT_EQ(spoken_codec::answerText(filledCells(1, 2), 100).split('|').size(), 30);
    // Blanks are trimmed; an empty cell is one space.
    Grid cells = filledCells(1, 0);
    cells[0][1] = QStringLiteral(" 4 ");
    // The second cell, " 4 ", goes out as "4"; the empty cells around it go out as " ".
    EXPECT_TRUE(spoken_codec::answerText(cells, 30).startsWith(QStringLiteral(" |4| |")));
}

// The schedule of a whole playback: what each tick says, plays and does.
TEST(SpokenPlayback, CountdownStartSignalDigitsThenRecall)
{
    // The cursor starts at {5, 5}, yet the digits played are 4, 0, 9 from the first cell.
    const auto layout = spoken_codec::layoutContent(QStringLiteral("4|0|9"));
    spoken_codec::PlayCursor cursor{5, 5};
    QStringList clips, labels;
    int clockSteps = 0;
    int tick = 0;
    for (;; ++tick) {
        // Fails the test rather than looping forever if recall never starts.
        ASSERT_LT(tick, 20);
        const auto step = spoken_codec::playbackTick(tick, layout.contentItems, cursor, QStringLiteral("soundA"));
        if (step.setLabel)
            labels << step.label;
        if (!step.clip.isEmpty())
            clips << step.clip;
        clockSteps += step.clockDown;
        if (step.startRecall)
            break;
    }
    // Ticks 0 to 2 play 3, 2, 1 with matching labels. Tick 3 plays the start signal and clears the
    // label. Ticks 4 to 6 play the three digits, and tick 7 starts recall.
    EXPECT_EQ(clips, (QStringList{"soundA3", "soundA2", "soundA1", "soundAs", "soundA4", "soundA0", "soundA9"}));
    EXPECT_EQ(labels, (QStringList{"3", "2", "1", ""}));
    EXPECT_EQ(tick, 7) << "recall one tick after the last digit";
    EXPECT_EQ(clockSteps, 4) << "the clock goes down from the first digit on, the recall tick included";
}

TEST(SpokenPlayback, CursorWrapsAfterColumn29AndStopsAtTheFirstEmptyCell)
{
    const auto layout = spoken_codec::layoutContent(digits(31));
    // With 31 digits, row 0 column 29 holds 29 % 10 = 9 and row 1 column 0 holds 30 % 10 = 0. Row
    // 1 column 1 is empty.
    spoken_codec::PlayCursor cursor{0, 29};
    auto step = spoken_codec::playbackTick(4, layout.contentItems, cursor, QStringLiteral("soundE"));
    EXPECT_EQ(step.clip, QStringLiteral("soundE9"));
    EXPECT_EQ(cursor, (spoken_codec::PlayCursor{1, 0}));
    // The first call has already moved the cursor to row 1, so this tick plays that row's 0. The
    // next tick finds the empty cell and starts recall without a clip.
    step = spoken_codec::playbackTick(5, layout.contentItems, cursor, QStringLiteral("soundE"));
    EXPECT_EQ(step.clip, QStringLiteral("soundE0"));
    step = spoken_codec::playbackTick(6, layout.contentItems, cursor, QStringLiteral("soundE"));
    EXPECT_TRUE(step.startRecall);
    EXPECT_TRUE(step.clip.isEmpty());
}

TEST(SpokenPlayback, VoicePrefixes)
{
    EXPECT_EQ(spoken_codec::voicePrefix(0), QStringLiteral("soundE"));
    EXPECT_EQ(spoken_codec::voicePrefix(1), QStringLiteral("soundA"));
    EXPECT_EQ(spoken_codec::voicePrefix(2), QStringLiteral("soundC"));
    // Any value outside 0 and 1, here -1, gets the same prefix as 2.
    EXPECT_EQ(spoken_codec::voicePrefix(-1), QStringLiteral("soundC"));
}

} // namespace
