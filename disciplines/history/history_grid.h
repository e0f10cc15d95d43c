#pragma once

#include <QStringList>

#include "string_grid.h"

class QTableWidget;
class QWidget;

// The event grids of the history-dates windows: three columns ("Number", "Date", "Event"),
// a header in row 0 of 30 px that scrolls with the events in rows 1-40, date cells painted
// with their marks once marked.
namespace history_grid {

constexpr int kRows = 41;

QTableWidget* make(QWidget* parent, const QString& name, const QString& accessible, int rowHeight);
// Column widths and the header row.
void layOut(QTableWidget* grid, int numberWidth, int dateWidth, int eventWidth);
using string_grid::setText;
using string_grid::text;
// Rows 1 to 40 empty again.
void clearEvents(QTableWidget* grid);

} // namespace history_grid
