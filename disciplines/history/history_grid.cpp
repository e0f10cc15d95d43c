#include "history_grid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace history_grid {

QTableWidget* make(QWidget* parent, const QString& name, const QString& accessible, int rowHeight)
{
    auto* grid = new QTableWidget(kRows, 3, parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessible);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTextElideMode(Qt::ElideNone); // a narrow column clips, as a plain grid does
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f = grid->font();
    f.setPixelSize(14);
    grid->setFont(f);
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

QString text(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setText(QTableWidget* grid, int row, int column, const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    grid->setItem(row, column, item);
}

void clearEvents(QTableWidget* grid)
{
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            delete grid->takeItem(r, c);
}

} // namespace history_grid
