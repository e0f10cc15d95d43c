#pragma once

#include <functional>
#include <optional>

#include <QChar>

#include "numbers_codec.h"

class QEvent;
class QTableWidget;

// The answer grid of the digit windows as a QTableWidget: one digit per cell in the first
// `columns` columns (a row label may follow), read and written as codec grids, and the typing
// rules of recall.
namespace digit_cells {

QString cellText(const QTableWidget* grid, int row, int col);
void setCellText(QTableWidget* grid, int row, int col, const QString& text);

// An answer grid as every digit window has it: no headers, no scroll bars, no in-place
// editor (keys go through typeKey), one cell selected at a time; the grid's marking after
// submission: right where a digit cell equals its item of `contentItems`, wrong otherwise,
// plain before `finished` says so and in the row-label column; the current cell filled in the
// highlight colour, the only sign of where the next typed digit goes.
void prepareGrid(QTableWidget* grid, int columns, std::function<bool()> finished,
                 const numbers_codec::Grid* contentItems);

// The first `columns` cells of every row.
numbers_codec::Grid readCells(const QTableWidget* grid, int columns);
// A codec grid back into the first `columns` cells of its rows.
void writeCells(QTableWidget* grid, const numbers_codec::Grid& cells, int columns);

// The character a key press types into the grid; none for navigation keys (arrows, Tab), which
// keep the grid's own handling.
std::optional<QChar> typedKey(const QEvent* event);

// One typed character at the current cell: only keys `accepts` takes and Backspace, nothing
// unless `editable`. While `recalling`, a digit typed into a cell that already holds one moves
// on (numbers_codec::advanceForDigit); a run of digits fills consecutive cells. Returns whether
// the grid changed.
bool typeKey(QTableWidget* grid, QChar key, int columns, const std::function<bool(QChar)>& accepts, bool editable,
             bool recalling);

} // namespace digit_cells
