#pragma once

#include <QString>

class QTableWidget;
class QWidget;

// A string grid as the windows' forms have it: no header rows or columns (a grid that wants
// a header writes it into row 0), sections as narrow as a form sets them, read-only until a
// window turns editing on, texts clipped rather than shortened with "…", the given font and
// row height.
namespace string_grid {

QTableWidget* make(QWidget* parent, const QString& name, const QString& accessible, int rows, int columns,
                   int fontPixels, int rowHeight);

// The text of a cell (empty where the cell holds nothing).
QString text(const QTableWidget* grid, int row, int column);
// Puts `text` into a cell, editable only when asked.
void setText(QTableWidget* grid, int row, int column, const QString& text, bool editable = false);

} // namespace string_grid
