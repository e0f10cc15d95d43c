/*
 * Keeps all cell access of a digit answer grid in one place. Items are created on first write, and
 * reading a missing item gives empty text. Typing goes through typeKey instead of an in-place
 * editor, so every digit is placed by the same rules.
 */
#include "digit_cells.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

#include "marked_cell_delegate.h"

namespace digit_cells {

QString cellText(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    // Cells cleared by clearContents, or in rows just added, have no item and read as empty.
    return item ? item->text() : QString();
}

void setCellText(QTableWidget* grid, int row, int col, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, col))
        item->setText(text);
    else
        grid->setItem(row, col, new QTableWidgetItem(text));
}

void prepareGrid(QTableWidget* grid, int columns, std::function<bool()> finished,
                 const numbers_codec::Grid* contentItems)
{
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setItemDelegate(new MarkedCellDelegate(
        [columns, finished = std::move(finished), contentItems](const QModelIndex& index) -> std::optional<MarkColour> {
            if (!finished() || index.column() >= columns)
                return std::nullopt;
            return numbers_codec::isRight(index.data().toString(), *contentItems, index.row(), index.column())
                       ? MarkColour::Right
                       : MarkColour::Wrong;
        },
        grid, true));
}

numbers_codec::Grid readCells(const QTableWidget* grid, int columns)
{
    // Only the digit columns are read; the row-label column after them is left out.
    numbers_codec::Grid cells(grid->rowCount(), std::vector<QString>(columns));
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            cells[r][c] = cellText(grid, r, c);
    return cells;
}

void writeCells(QTableWidget* grid, const numbers_codec::Grid& cells, int columns)
{
    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < columns; ++c)
            setCellText(grid, r, c, cells[r][c]);
}

std::optional<QChar> typedKey(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The cast result is used only after the type check passes, because || stops at the first true
    // test. Arrow keys carry no text and are left alone; Backspace carries QChar(8) and passes.
    if (event->type() != QEvent::KeyPress || key->text().isEmpty() || key->key() == Qt::Key_Tab ||
        key->key() == Qt::Key_Backtab)
        return std::nullopt;
    return key->text().at(0);
}

bool typeKey(QTableWidget* grid, QChar key, int columns, const std::function<bool(QChar)>& accepts, bool editable,
             bool recalling)
{
    // Backspace reaches its branch only if accepts takes it too.
    if (!accepts(key) || !editable || grid->rowCount() == 0)
        return false;
    // With no current cell, currentRow and currentColumn give -1, which is treated as the first
    // row or column.
    int row = std::max(0, grid->currentRow());
    int col = std::max(0, grid->currentColumn());
    if (col >= columns)
        return false; // the row labels are not answers

    if (key == QChar(8)) {
        QString t = cellText(grid, row, col);
        t.chop(1);
        setCellText(grid, row, col, t);
        return true;
    }

    if (recalling) {
        const auto next = numbers_codec::advanceForDigit(row, col, grid->rowCount(), columns, cellText(grid, row, col));
        if (next) {
            row = next->row;
            col = next->col;
            if (next->clear)
                setCellText(grid, row, col, QString());
            grid->setCurrentCell(row, col);
        }
    }
    // After wrapping to the first cell, its answer is kept rather than overwritten.
    if (!cellText(grid, row, col).isEmpty())
        return false;
    setCellText(grid, row, col, QString(key));
    return true;
}

} // namespace digit_cells
