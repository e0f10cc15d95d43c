/*
 * Widget-free history-dates rules: parsing the content object and the recall array, building the
 * answer text, and joining and judging years. The window marks the dates with markYears; both
 * windows paint with markOf, which reads back the "given-correct" form that joinYear writes.
 */
#include "history_codec.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include "json_bounded.h"
#include "json_order.h"

namespace history_codec {

QList<Event> parseContent(const QString& objectJson)
{
    QList<Event> events;
    // Values are read as text; member order and repeated names are kept.
    for (const auto& [name, value] : kelvra::json_order::objectMembers(objectJson.toStdString()))
        events.append({QString::fromStdString(name), QString::fromStdString(value)});
    return events;
}

QStringList parseRecall(const QString& arrayJson)
{
    const nlohmann::json array = kelvra::json_bounded::parse(arrayJson.toStdString());
    if (!array.is_array())
        throw std::runtime_error("recall content is not an array");
    QStringList texts;
    for (const nlohmann::json& e : array)
        texts << QString::fromStdString(e.is_string() ? e.get<std::string>() : e.dump());
    return texts;
}

QString answerText(const QStringList& dates)
{
    QStringList items;
    for (const QString& d : dates) {
        const QString t = d.trimmed();
        // For example "1642", "" and " 1066 " give "1642| |1066".
        items << (t.isEmpty() ? QStringLiteral(" ") : t);
    }
    return items.join(QLatin1Char('|'));
}

QStringList markYears(const QStringList& dates, const QStringList& recallTexts, const QList<Event>& memorised)
{
    QStringList marked = dates;
    // Dates beyond the recall list keep their text; several memorised events with the same text
    // join several years, as "1600-1642-1700", and markOf then compares only the first two.
    for (int a = 0; a < marked.size() && a < recallTexts.size(); ++a)
        for (const Event& b : memorised)
            if (b.text == recallTexts[a])
                marked[a] = joinYear(marked[a], b.year);
    return marked;
}

QString joinYear(const QString& given, const QString& correct)
{
    // A blank given year is returned as is, untrimmed, so markOf finds no pieces and paints
    // nothing.
    if (given.trimmed().isEmpty())
        return given;
    return given + QLatin1Char('-') + correct;
}

Mark markOf(const QString& cellText)
{
    static const QRegularExpression separators(QStringLiteral("[-\\s]+"));
    const QStringList pieces = cellText.split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return Mark::None;
    // "1642-1642" is Right; "1600 - 1642" and a lone "1642" are Wrong.
    return pieces.size() >= 2 && pieces[0] == pieces[1] ? Mark::Right : Mark::Wrong;
}

} // namespace history_codec
