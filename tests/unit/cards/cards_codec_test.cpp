// The speed-cards rules of the client as tables: which texts are card codes (the only way a
// server text becomes a file name), the content and result sides, the marker advance, the
// answer text and the keyboard scheme.

#include "cards_codec.h"

#include <gtest/gtest.h>

using namespace cards_codec;

TEST(CardsCodec, OnlyDecimalIntegersInRangeAreCardCodes)
{
    // Digits only, with leading zeros allowed ("007"), from 1 up to 99999.
    for (const char* ok : {"101", "413", "1", "99999", "007"})
        EXPECT_TRUE(isCardCode(QString::fromUtf8(ok))) << ok;
    // Refused: empty, zero, path pieces, exponents, signs, surrounding spaces, fractions, values
    // of 100000 or more, and full-width digits. Only plain ASCII digits may ever reach a file
    // name.
    for (const char* bad : {"", "0", "../x", "..", "1e3", "-5", "+5", " 101", "101 ", "10.5", "100000",
                            "99999999999999999999", "12a", "/etc/passwd", "１０１"})
        EXPECT_FALSE(isCardCode(QString::fromUtf8(bad))) << bad;
}

TEST(CardsCodec, DeckElementsAreReadAsTheirTextAndChecked)
{
    // Numbers and strings are both read as their text, so 101 and "202" come out alike.
    EXPECT_EQ(parseDeck(QStringLiteral("[101,\"202\",313]")),
              (QStringList{QStringLiteral("101"), QStringLiteral("202"), QStringLiteral("313")}));
    EXPECT_TRUE(parseDeck(QStringLiteral("[]")).isEmpty());
    // Builds an array of 53 copies of 101, one more than the 52 positions of a deck, so the last
    // bad case is too long.
    QString full = QStringLiteral("[");
    for (int i = 0; i < 53; ++i)
        full += (i ? QStringLiteral(",") : QString()) + QStringLiteral("101");
    // Not an array, an object, a path, an exponent, zero, a fraction, a nested array, text that is
    // not JSON, and an over-long deck all throw DeckError.
    for (const QString& bad : {QStringLiteral("101"), QStringLiteral("{\"a\":1}"), QStringLiteral("[\"../x\"]"),
                               QStringLiteral("[1e3]"), QStringLiteral("[0]"), QStringLiteral("[1.5]"),
                               QStringLiteral("[[101]]"), QStringLiteral("not json"), full + QStringLiteral("]")})
        EXPECT_THROW(parseDeck(bad), DeckError) << bad.toStdString();
}

TEST(CardsCodec, ResultSideShowsEmptyPositionsAsTheBack)
{
    // A numeric 0 and the string "0" both become "blank", the name the result side shows as the
    // card back.
    EXPECT_EQ(
        parseAnswerSide(QStringLiteral("[101,0,\"0\",202]")),
        (QStringList{QStringLiteral("101"), QStringLiteral("blank"), QStringLiteral("blank"), QStringLiteral("202")}));
    EXPECT_THROW(parseAnswerSide(QString()), DeckError); // a side that has not played
    // The word "blank" itself is refused in the input; only 0 may produce it.
    EXPECT_THROW(parseAnswerSide(QStringLiteral("[\"blank\"]")), DeckError);
}

TEST(CardsCodec, MarkerAdvance)
{
    using S = Slot;
    // N, B and Y stand for an empty position, the marker and a filled position in the tables
    // below.
    const S N = S::Empty, B = S::Marker, Y = S::Filled;
    // lastSlot is the position just filled, or -1 for a click; an expected value of -1 means no
    // marker. For example, in "wraps", after 4 the positions to the end are filled, so the scan
    // restarts at 0 and stops at empty 1.
    struct Case
    {
        const char* what;
        QList<Slot> places;
        int lastSlot;
        int expected;
    } cases[] = {
        {"after placing at 0 the next is 1", {Y, N, N, N}, 0, 1},
        {"after placing at 1 in order", {Y, Y, N, N}, 1, 2},
        {"a refilled middle gap continues after it", {Y, Y, Y, N, Y, N}, 2, 3},
        {"continues past filled positions", {Y, N, Y, Y, Y, N}, 2, 5},
        {"wraps to the first empty from the start", {Y, N, Y, Y, Y, Y}, 4, 1},
        {"a click (no last slot) keeps an existing marker", {Y, B, N, N}, -1, -1},
        {"a click with no marker takes the first empty", {Y, Y, N, N}, -1, 2},
        {"all filled: no marker", {Y, Y, Y, Y}, 3, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(advanceMarker(k.places, k.lastSlot), k.expected) << k.what;
}

TEST(CardsCodec, AnswerTextWritesEmptyPositionsAsZero)
{
    // Empty positions are written as 0 and codes as bare numbers.
    EXPECT_EQ(answerText({QStringLiteral("101"), QString(), QStringLiteral("413"), QString()}),
              QStringLiteral("[101,0,413,0]"));
    QStringList empty;
    for (int i = 0; i < kDeckSize; ++i)
        empty << QString();
    // A deck of kDeckSize empty positions gives 52 zeros.
    EXPECT_EQ(answerText(empty),
              QLatin1Char('[') + QStringList(QList<QString>(52, QStringLiteral("0"))).join(',') + QLatin1Char(']'));
    // Not valid JSON: raised, never sent.
    EXPECT_THROW(answerText({QStringLiteral("1x")}), std::exception);
}

TEST(CardsCodec, RightOnlyWhereTheCardIsTheContentsCard)
{
    // Right needs the same real card on both sides. Empty or "blank" never counts as right, even
    // when both sides are equal.
    EXPECT_TRUE(isRight(QStringLiteral("101"), QStringLiteral("101")));
    EXPECT_FALSE(isRight(QStringLiteral("101"), QStringLiteral("102")));
    EXPECT_FALSE(isRight(QString(), QString()));
    EXPECT_FALSE(isRight(QStringLiteral("blank"), QStringLiteral("blank")));
}

TEST(CardsCodec, KeyboardScheme)
{
    // Rank then suit. The tables give suit S=1, H=2, C=3, D=4 and rank A=1, T or 10=10, J=11,
    // Q=12, K=13. The code is suit × 100 + rank: "KH" is 2×100 + 13 = 213. Lower case is accepted.
    struct Case
    {
        const char* typed;
        const char* code; // the card placed by the last key, "" for none
    } cases[] = {
        {"KH", "213"},  {"kh", "213"}, {"10S", "110"}, {"TS", "110"}, {"AD", "401"},
        {"2C", "302"},  {"9D", "409"}, {"JS", "111"},  {"QC", "312"}, {"1S", "101"}, // "1" alone is an ace
        {"H", ""},      {"K", ""},     {"KXH", ""},                                  // a stray key clears the rank
        {"KQH", "212"},                                                              // the last rank counts
    };
    for (const Case& k : cases) {
        KeyEntry entry;
        std::optional<QString> placed;
        // Only the result of the last key is kept, so each case checks what the final key placed.
        for (QChar c : QString::fromUtf8(k.typed))
            placed = entry.feed(c);
        EXPECT_EQ(placed.value_or(QString()), QString::fromUtf8(k.code)) << k.typed;
    }
    // Two cards in a row.
    KeyEntry entry;
    QStringList placed;
    // "AS" places 101. "10D" is then read as rank ten and suit D, giving 410.
    for (QChar c : QStringLiteral("AS10D"))
        if (auto code = entry.feed(c))
            placed << *code;
    EXPECT_EQ(placed, (QStringList{QStringLiteral("101"), QStringLiteral("410")}));
    // cardName turns a code back into rank and suit text. A code that is no card gives an empty
    // text.
    EXPECT_EQ(cardName(QStringLiteral("410")), QStringLiteral("10D"));
    EXPECT_EQ(cardName(QStringLiteral("999")), QString());
}
