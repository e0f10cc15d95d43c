/*
 * Builds and resets the 41-row, three-column event grids the history windows share: fixed scroll
 * bars, column widths, and the header row in row 0, which clearEvents never touches.
 */
#include "history_grid.h"

#include <QTableWidget>

#include "string_grid.h"

namespace history_grid {

using string_grid::setText;

QTableWidget* make(QWidget* parent, const QString& name, const QString& accessible, int rowHeight)
{
    QTableWidget* grid = string_grid::make(parent, name, accessible, kRows, 3, 14, rowHeight);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No horizontal scrolling; the vertical bar is always shown, so the width left for columns
    // stays the same.
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return grid;
}

void layOut(QTableWidget* grid, int numberWidth, int dateWidth, int eventWidth)
{
    grid->setColumnWidth(0, numberWidth);
    grid->setColumnWidth(1, dateWidth);
    grid->setColumnWidth(2, eventWidth);
    grid->setRowHeight(0, 30);
    setText(grid, 0, 0, QStringLiteral("Number"));
    setText(grid, 0, 1, QStringLiteral("Date"));
    setText(grid, 0, 2, QStringLiteral("Event"));
}

void clearEvents(QTableWidget* grid)
{
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            delete grid->takeItem(r, c);
}

} // namespace history_grid
