/*
 * Implements the digit disciplines' text rules: items travel "|"-joined, sit row-major in grids,
 * and marking appends "/" plus the expected item to each differing cell. The recall side lays out
 * content, builds answer text and marks in place; the result side rebuilds grids from answer text
 * and marks them against the plain content.
 */
#include "numbers_codec.h"

namespace numbers_codec {

namespace {

QString withoutBlanks(QString s)
{
    s.remove(QLatin1Char(' '));
    return s;
}

QString itemAt(const Grid& grid, int row, int col)
{
    // Positions outside the grid give an empty item, so cells past the content compare against the
    // empty string.
    if (row < 0 || row >= int(grid.size()) || col < 0 || col >= int(grid[row].size()))
        return {};
    return grid[row][col];
}

} // namespace

QStringList splitContent(const QString& content)
{
    // An empty text gives no items, where split would give one empty item.
    if (content.isEmpty())
        return {};
    return content.split(QLatin1Char('|'));
}

Layout layoutContent(const QString& content, int columns)
{
    const QStringList items = splitContent(content);
    Layout layout;
    // Integer division drops a partial row: 85 items in rows of 40 give 2 rows.
    layout.rows = int(items.size()) / columns;
    if (layout.rows > kMaxRows)
        throw LayoutError("content longer than the grid holds");
    layout.shown.assign(layout.rows, std::vector<QString>(columns));
    layout.contentItems.assign(layout.rows, std::vector<QString>(columns));
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString& item = items[r * columns + c];
            layout.shown[r][c] = item;
            layout.contentItems[r][c] = withoutBlanks(item);
        }
    }
    return layout;
}

QString answerText(const Grid& cells, int itemLimit)
{
    QStringList items;
    for (const auto& row : cells) {
        for (const QString& cell : row) {
            const QString t = cell.trimmed();
            items << (t.isEmpty() ? QStringLiteral(" ") : t);
        }
        // Checked only after whole rows: with rows of 40 and limit 200, the sixth row reaches 240
        // items and ends the text.
        if (items.size() > itemLimit)
            break;
    }
    return items.join(QLatin1Char('|'));
}

void markAnswer(Grid& cells, const Grid& contentItems)
{
    int lastRow = 0;
    for (int r = 0; r < int(cells.size()); ++r)
        for (const QString& cell : cells[r])
            if (!withoutBlanks(cell).isEmpty())
                lastRow = r;
    int lastCol = 0;
    if (lastRow < int(cells.size()))
        for (int c = 0; c < int(cells[lastRow].size()); ++c)
            if (!withoutBlanks(cells[lastRow][c]).isEmpty())
                lastCol = c;

    for (int r = 0; r <= lastRow && r < int(cells.size()); ++r) {
        for (int c = 0; c < int(cells[r].size()); ++c) {
            QString& cell = cells[r][c];
            // Only strictly empty cells before the last answered one become "#", which is then
            // marked, e.g. "#/5"; an empty cell after the last answer in its row becomes "/5".
            if (cell.isEmpty() && (r < lastRow || c < lastCol))
                cell = QStringLiteral("#");
            const QString item = itemAt(contentItems, r, c);
            if (cell != item)
                cell = cell + QLatin1Char('/') + item;
        }
    }
}

bool isRight(const QString& cellText, const Grid& contentItems, int row, int col)
{
    return cellText == itemAt(contentItems, row, col);
}

std::optional<CellPos> advanceForDigit(int row, int col, int rows, int columns, const QString& currentText)
{
    if (currentText.isEmpty())
        return std::nullopt;
    // Nullopt keeps the digit in the current empty cell.
    if (col < columns - 1)
        return CellPos{row, col + 1, true};
    if (row < rows - 1)
        return CellPos{row + 1, 0, true};
    return CellPos{0, 0, false};
}

Grid resultGrid(const QString& answer, int columns, int rows)
{
    const QStringList items = splitContent(answer);
    Grid grid(rows, std::vector<QString>(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (r * columns + c < items.size())
                grid[r][c] = items[r * columns + c];
    return grid;
}

void markResult(Grid& cells, const QString& content, int columns, const ResultMarking& how)
{
    const QStringList items = splitContent(content);
    for (int r = 0; r < int(cells.size()); ++r) {
        for (int c = 0; c < int(cells[r].size()); ++c) {
            const qsizetype k = qsizetype(r) * columns + c;
            if ((how.answerItems >= 0 && k >= how.answerItems) || (how.firstN >= 0 && k >= how.firstN))
                continue;
            // Past the content's end the expected item is empty, so an empty cell stays unmarked
            // and "4" becomes "4/".
            const QString d = k < items.size() ? items[k] : QString();
            if (cells[r][c] != d)
                cells[r][c] = cells[r][c] + QLatin1Char('/') + d;
        }
    }
}

bool resultCellIsWrong(const QString& cellText)
{
    return cellText.contains(QLatin1Char('/'));
}

bool acceptsKey(QChar ch)
{
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QChar(8);
}

} // namespace numbers_codec
