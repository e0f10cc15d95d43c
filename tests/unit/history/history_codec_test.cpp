// The virtual-history-dates rules: the content object read in order with a repeated year,
// the recall list, the answer text, the marking joins and how a marked cell is painted.

#include "history_codec.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace history_codec;

TEST(HistoryContent, MembersInTheirOrderWithARepeatedYear)
{
    // The object text holds key 1642 twice. parseContent keeps both events in text order, where a
    // map keyed by year would keep only one.
    const QList<Event> events =
        parseContent(QString::fromUtf8(R"({"1642":"甲城建成","1066":"乙国立约","1642":"丙河改道","2001":"丁"})"));
    ASSERT_EQ(events.size(), 4);
    const char* years[] = {"1642", "1066", "1642", "2001"};
    const char* texts[] = {"甲城建成", "乙国立约", "丙河改道", "丁"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].year, QString::fromLatin1(years[i]));
        EXPECT_EQ(events[i].text, QString::fromUtf8(texts[i]));
    }
    // A top-level array and a truncated object both throw.
    EXPECT_THROW(parseContent(QStringLiteral("[1,2]")), std::exception);
    EXPECT_THROW(parseContent(QStringLiteral("{\"1642\":")), std::exception);
}

TEST(HistoryContent, RecallListInTheServersOrder)
{
    // The recall is a JSON array of event texts, returned in the order given. An object or
    // non-JSON text throws.
    EXPECT_EQ(parseRecall(QString::fromUtf8(R"(["丙","甲","乙"])")),
              (QStringList{QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_THROW(parseRecall(QStringLiteral("{\"a\":1}")), std::exception);
    EXPECT_THROW(parseRecall(QStringLiteral("not json")), std::exception);
}

TEST(HistoryAnswer, TrimmedYearsAndOneSpaceForEmpty)
{
    // Each year is trimmed, an empty one becomes a single space, and the cells are joined with
    // '|'. kEventCount empty strings give that many spaces.
    EXPECT_EQ(answerText({QStringLiteral(" 1642 "), QString(), QStringLiteral("1066")}), QStringLiteral("1642| |1066"));
    EXPECT_EQ(answerText(QStringList(kEventCount)), QStringList(kEventCount, QStringLiteral(" ")).join('|'));
}

TEST(HistoryMarking, TypedYearsJoinedWithTheMemorisedYearOfTheSameEvent)
{
    // Two events share 1642, so marking must find each year by the event's text, not by its year.
    const QList<Event> memorised = {{QStringLiteral("1642"), QStringLiteral("A")},
                                    {QStringLiteral("1066"), QStringLiteral("B")},
                                    {QStringLiteral("1642"), QStringLiteral("C")},
                                    {QStringLiteral("1900"), QStringLiteral("D")}};
    // Recall order C, A, D, B, and an event the content never had.
    const QStringList recall = {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("B"),
                                QStringLiteral("E")};
    const QStringList dates = {QStringLiteral("1642"), QStringLiteral("1624"), QString(), QStringLiteral("  "),
                               QStringLiteral("1777")};
    // Each typed year is joined with the memorised year of the recall event at the same index. C
    // typed as 1642 gives 1642-1642, and A typed as 1624 gives 1624-1642. Empty and blank cells
    // pass through unchanged, and E, which the content never had, keeps the bare 1777.
    const QStringList marked = markYears(dates, recall, memorised);
    EXPECT_EQ(marked, (QStringList{QStringLiteral("1642-1642"), QStringLiteral("1624-1642"), QString(),
                                   QStringLiteral("  "), QStringLiteral("1777")}));

    struct Case
    {
        const char* cell;
        Mark mark;
    } cases[] = {{"1642-1642", Mark::Right},
                 {"1624-1642", Mark::Wrong},
                 {"", Mark::None},
                 {"  ", Mark::None},
                 {"1777", Mark::Wrong},
                 {" 1642 - 1642", Mark::Right},
                 {"1642-1642-1650", Mark::Right}};
    // A joined cell is right when its first two '-'-separated parts match after trimming, and any
    // third part is ignored. A bare year is wrong, and a blank cell has no mark.
    for (const Case& k : cases)
        EXPECT_EQ(markOf(QString::fromLatin1(k.cell)), k.mark) << k.cell;

    // joinYear puts the typed year first. The one-space empty placeholder comes back unjoined.
    EXPECT_EQ(joinYear(QStringLiteral("1642"), QStringLiteral("1624")), QStringLiteral("1642-1624"));
    EXPECT_EQ(joinYear(QStringLiteral(" "), QStringLiteral("1624")), QStringLiteral(" "));
}
