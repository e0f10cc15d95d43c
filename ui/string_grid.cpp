/*
 * Creates headerless QTableWidgets and reads and writes their cells through small helpers: make
 * sets the grid up, then text and setText address cells by row and column.
 */
#include "string_grid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace string_grid {

QTableWidget* make(QWidget* parent, const QString& name, const QString& accessible, int rows, int columns,
                   int fontPixels, int rowHeight)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessible);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    // A minimum section size of 1 lets a form make columns and rows narrower than the style's
    // default minimum.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTextElideMode(Qt::ElideNone);
    QFont f = grid->font();
    f.setPixelSize(fontPixels);
    grid->setFont(f);
    return grid;
}

QString text(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    // A cell that was never set has no item, so null is checked for and read as empty text.
    return item ? item->text() : QString();
}

void setText(QTableWidget* grid, int row, int column, const QString& text, bool editable)
{
    // A new item is made on every call, and the grid takes ownership of it through setItem.
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without ItemIsEditable the cell stays read-only even after a window turns on edit triggers.
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    grid->setItem(row, column, item);
}

} // namespace string_grid
