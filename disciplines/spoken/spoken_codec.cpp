/*
 * Plain functions behind the spoken-numbers window: they place the content in rows of 30, build
 * the answer string, pick the clip prefix and decide what each playback second does, without
 * touching any widget.
 */
#include "spoken_codec.h"

namespace spoken_codec {

numbers_codec::Layout layoutContent(const QString& content)
{
    const QStringList items = numbers_codec::splitContent(content);
    numbers_codec::Layout layout;
    // Always one row more than the full rows hold: 100 digits give 4 rows (the 4th with 10
    // digits), and 300 give 11, the 11th empty. The empty cell after the last digit is what ends
    // the playback.
    layout.rows = int(items.size()) / kColumns + 1;
    if (layout.rows > numbers_codec::kMaxRows)
        throw numbers_codec::LayoutError("content longer than the grid holds");
    layout.shown.assign(layout.rows, std::vector<QString>(kColumns));
    layout.contentItems.assign(layout.rows, std::vector<QString>(kColumns));
    for (int k = 0; k < int(items.size()); ++k) {
        layout.shown[k / kColumns][k % kColumns] = items[k];
        // Spaces are removed only from contentItems, the copy that playback and marking read.
        layout.contentItems[k / kColumns][k % kColumns] = QString(items[k]).remove(QLatin1Char(' '));
    }
    return layout;
}

QString answerText(const Grid& cells, int digitCount)
{
    QStringList items;
    // The count is checked once per row, so whole rows go in: 100 reaches 120 cells after 4 rows.
    for (auto row = cells.begin(); row != cells.end() && items.size() < digitCount; ++row)
        for (const QString& cell : *row)
            items << (cell.trimmed().isEmpty() ? QStringLiteral(" ") : cell.trimmed());
    return items.join(QLatin1Char('|'));
}

QString voicePrefix(int voiceIndex)
{
    switch (voiceIndex) {
    case 0:
        return QStringLiteral("soundE");
    case 1:
        return QStringLiteral("soundA");
    default:
        return QStringLiteral("soundC");
    }
}

PlaybackTick playbackTick(int tick, const Grid& items, PlayCursor& cursor, const QString& prefix)
{
    PlaybackTick step;
    // Ticks 0, 1 and 2 show and say 3, 2 and 1.
    if (tick < 3) {
        const QString digit = QString::number(3 - tick);
        step.setLabel = true;
        step.label = digit;
        step.clip = prefix + digit;
        return step;
    }
    // The start clip plays, the label is cleared (setLabel with an empty label) and the cursor
    // goes to the first cell.
    if (tick == 3) {
        step.setLabel = true;
        step.clip = prefix + QLatin1Char('s');
        cursor = {};
        return step;
    }
    step.clockDown = true;
    QString digit;
    if (cursor.row < int(items.size()) && cursor.col < int(items[cursor.row].size()))
        digit = items[cursor.row][cursor.col].trimmed();
    // An empty cell or a cursor past the grid ends the playback; when the last row is full, the
    // extra empty row supplies that cell.
    if (digit.isEmpty()) {
        step.startRecall = true;
        return step;
    }
    step.clip = prefix + digit;
    if (++cursor.col >= kColumns) {
        cursor.col = 0;
        ++cursor.row;
    }
    return step;
}

} // namespace spoken_codec
