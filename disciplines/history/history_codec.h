#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The virtual-history-dates rules, without widgets: reading the content object member by
// member in the order it stands (two events may share a year, so repeated member names are
// kept), the recall list, the answer text, the marking of the years and how a marked date
// cell is painted.
namespace history_codec {

constexpr int kEventCount = 40;

struct Event
{
    QString year;
    QString text;
};

// The content object {"1642": "event", "1066": "event", "1642": "event"} as events in the
// order they stand, repeated years kept. Raises std::runtime_error when it is not an object.
QList<Event> parseContent(const QString& objectJson);

// The recall list: a JSON array of event texts, in the server's order, each element as its
// text form. Raises std::runtime_error when it is not an array.
QStringList parseRecall(const QString& arrayJson);

// The answer text: one item per date cell, trimmed, " " when empty, joined by "|".
QString answerText(const QStringList& dates);

// The date cells after marking: for every recall event a and every memorised event b with
// the same text, a typed date T (untrimmed) becomes T + "-" + b's year unless T is blank; an
// empty date stays empty. `dates` and `recallTexts` are index-aligned.
QStringList markYears(const QStringList& dates, const QStringList& recallTexts, const QList<Event>& memorised);

// A result date cell: the given year joined with the correct one, blank answers left blank.
QString joinYear(const QString& given, const QString& correct);

enum class Mark
{
    None,
    Right,
    Wrong
};

// How a date cell is painted after marking: split at "-" and blanks, empty pieces dropped;
// right when the first two pieces agree, wrong when they differ or the cell received no
// correct year; nothing for an empty cell.
Mark markOf(const QString& cellText);

} // namespace history_codec
