/*
 * Turns JSON deck and answer arrays into lists of checked card codes, writes the recall answer
 * back as JSON, advances the recall marker, places fanned cards and converts typed keys into
 * codes. Codes are numbers written with digits alone. parseArray keeps a code only after
 * isCardCode accepts it. cardName and KeyEntry share kSuits, so suit position 1 to 4 matches the
 * hundreds of a code.
 */
#include "cards_codec.h"

#include <nlohmann/json.hpp>

#include "json_bounded.h"
namespace cards_codec {

namespace {

// Index 0 to 3 stands for suit 1 to 4, the hundreds of a code; both feed and cardName depend on
// this order.
const QString kSuits = QStringLiteral("SHCD");

QStringList parseArray(const QString& jsonArray, bool zeroIsBlank)
{
    const nlohmann::json parsed = kelvra::json_bounded::parse(jsonArray.toStdString(), false);
    if (!parsed.is_array())
        throw DeckError("the content is no JSON array");
    // The count is checked before any element, so a 53-element array fails even when every element
    // is a valid code.
    if (parsed.size() > kDeckSize)
        throw DeckError("more than 52 cards");
    QStringList codes;
    for (const auto& item : parsed) {
        QString text;
        if (item.is_string())
            text = QString::fromStdString(item.get<std::string>());
        else if (item.is_number_integer())
            text = QString::fromStdString(item.dump());
        else
            throw DeckError("an element is no card code");
        // This applies only to answer sides: 0 marks an empty position and becomes "blank" before
        // the code check, which would refuse it.
        if (zeroIsBlank && text == QLatin1String("0")) {
            codes << QStringLiteral("blank");
            continue;
        }
        if (!isCardCode(text))
            throw DeckError("an element is no card code");
        codes << text;
    }
    return codes;
}

} // namespace

QPoint fanPlace(int p, int firstTop, int secondTop)
{
    static constexpr int kFirstRowLeft[kRowSize] = {6,   31,  56,  81,  105, 130, 155, 180, 205, 230, 255, 280, 304,
                                                    329, 354, 379, 404, 429, 454, 479, 503, 528, 553, 578, 603, 628};
    static constexpr int kSecondRowLeft[kRowSize] = {6,   31,  55,  80,  105, 130, 155, 180, 205, 230, 254, 279, 304,
                                                     329, 354, 379, 404, 429, 453, 478, 503, 528, 553, 578, 603, 628};
    // Example: p = 30 gives row 1 and column 4, so the left is 105 from the second-row table and
    // the top is secondTop.
    const int row = p / kRowSize;
    const int col = p % kRowSize;
    return {row == 0 ? kFirstRowLeft[col] : kSecondRowLeft[col], row == 0 ? firstTop : secondTop};
}

bool isCardCode(const QString& text)
{
    // At most five digits, so toInt stays well inside int.
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int value = text.toInt();
    return value >= 1 && value <= kMaxCode;
}

QStringList parseDeck(const QString& jsonArray)
{
    return parseArray(jsonArray, false);
}

QStringList parseAnswerSide(const QString& jsonArray)
{
    return parseArray(jsonArray, true);
}

int advanceMarker(const QList<Slot>& places, int lastSlot)
{
    // Example: with [Filled, Marker, Empty] and lastSlot 1, position 1 is not Empty but position 2
    // is, so 2 is returned.
    if (lastSlot >= 0) {
        for (int p = lastSlot; p < places.size(); ++p)
            if (places[p] == Slot::Empty)
                return p;
    }
    // With no start given, an existing marker means nothing moves; a list without a marker gets
    // its first Empty, or -1 when every position is filled.
    if (places.contains(Slot::Marker))
        return -1;
    return places.indexOf(Slot::Empty);
}

QString answerText(const QStringList& answerCards)
{
    QStringList entries;
    for (const QString& code : answerCards)
        entries << (code.isEmpty() ? QStringLiteral("0") : code);
    const QString text = QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
    // Parsed and written again: a list of integers comes out unchanged; a malformed text
    // raises here instead of travelling.
    return QString::fromStdString(kelvra::json_bounded::parse(text.toStdString()).dump());
}

bool isRight(const QString& answer, const QString& content)
{
    // The "blank" picture and an empty answer never count as right, even when the content is
    // equal.
    return !answer.isEmpty() && answer != QLatin1String("blank") && answer == content;
}

std::optional<QString> KeyEntry::feed(QChar typed)
{
    const QChar c = typed.toUpper();
    // indexOf gives -1 for a character outside "SHCD", so suit is 0 there and 1 to 4 for a suit.
    const int suit = int(kSuits.indexOf(c)) + 1;
    // A suit only completes a pending rank. Example: "q" then "h" gives rank 12 and suit 2, so
    // code 212. A suit with no rank falls through to the else branch and clears.
    if (suit > 0 && m_rank > 0) {
        const int code = suit * 100 + m_rank;
        m_rank = 0;
        return QString::number(code);
    }
    // So "1" then "S" gives 101 (an ace), while "1", "0", "S" gives 110.
    if (c == QLatin1Char('0') && m_rank == 1) {
        m_rank = 10; // "1" then "0"
        return std::nullopt;
    }
    if (c >= QLatin1Char('2') && c <= QLatin1Char('9'))
        m_rank = c.digitValue();
    else if (c == QLatin1Char('1'))
        m_rank = 1; // the start of "10" (an ace is "A")
    else if (c == QLatin1Char('A'))
        m_rank = 1;
    else if (c == QLatin1Char('T'))
        m_rank = 10;
    else if (c == QLatin1Char('J'))
        m_rank = 11;
    else if (c == QLatin1Char('Q'))
        m_rank = 12;
    else if (c == QLatin1Char('K'))
        m_rank = 13;
    else
        m_rank = 0;
    return std::nullopt;
}

QString cardName(const QString& code)
{
    if (!isCardCode(code))
        return {};
    const int value = code.toInt();
    const int suit = value / 100;
    const int rank = value % 100;
    // isCardCode lets through codes such as 500 or 114 that name no card; they are refused here.
    if (suit < 1 || suit > 4 || rank < 1 || rank > 13)
        return {};
    static const QStringList ranks = {
        QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
        QStringLiteral("J"), QStringLiteral("Q"), QStringLiteral("K")};
    // Example: 212 gives ranks[11] "Q" and kSuits[1] 'H', so "QH".
    return ranks[rank - 1] + kSuits[suit - 1];
}

} // namespace cards_codec
