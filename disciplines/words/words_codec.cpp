/*
 * Implements the random-words rules declared in the header as pure functions over strings. They
 * share only the header's constants, which fix how memorise, answer and result cells map to
 * content order.
 */
#include "words_codec.h"

#include <stdexcept>

namespace words_codec {

QStringList splitWords(const QString& content)
{
    const QStringList items = content.split(QLatin1Char('|'));
    if (items.size() < kWordCount)
        return {};
    // Items past the 100th are dropped, so extra items or a trailing "|" leave the list unchanged.
    return items.mid(0, kWordCount);
}

QString memoriseCell(const QStringList& words, int column, int row)
{
    // Cell (1, 2) gives place 20·1 + 2 + 1 = 23 and word index 5·2 + 1 = 11. An index past the
    // list yields an empty word through value().
    return QString::number(placeNumber(column, row)) + QStringLiteral("   ") + words.value(wordIndex(column, row));
}

QString markAnswer(const QString& typed, const QString& word)
{
    const QString t = typed.trimmed();
    // Only the typed text is trimmed, so it must equal the word exactly, spaces included.
    if (t == word)
        return kRightMark + t;
    if (!t.isEmpty())
        return kWrongMark + t;
    return {};
}

Mark markOf(const QString& cellText)
{
    if (cellText.trimmed().isEmpty())
        return Mark::None;
    // Any non-empty text that does not start with the wrong mark counts as right, even unmarked
    // text.
    return cellText.startsWith(kWrongMark) ? Mark::Wrong : Mark::Right;
}

QString answerText(const QStringList& answersInContentOrder)
{
    QStringList items;
    for (const QString& a : answersInContentOrder) {
        const QString t = a.trimmed();
        items << (t.isEmpty() ? QStringLiteral(" ") : t);
    }
    return items.join(QLatin1Char('|')).remove(kRightMark);
}

QString resultCell(const QStringList& items, int column, int row)
{
    if (column % 2 == 0)
        return QString::number(10 * column + row + 1);
    // Odd column 2p + 1 maps back to memorise column p. Column 3, row 4 reads item 5·4 + 1 = 21.
    // Even column 2p shows 10·2p + r + 1, which is the same number as placeNumber(p, r).
    const int index = kMemoriseColumns * row + (column - 1) / 2;
    if (index >= items.size())
        throw std::out_of_range("result text runs out of items");
    return items.at(index);
}

Mark resultMark(const QString& answer, const QString& contentWord)
{
    const QString a = answer.trimmed();
    if (a.isEmpty())
        return Mark::None;
    return a == contentWord.trimmed() ? Mark::Right : Mark::Wrong;
}

} // namespace words_codec
