/*
 * Paints each result-grid cell via paintMarkedCell, in the Wrong colour when numbers_codec judges
 * its display text wrong, else Right.
 */
#include "result_grid_delegate.h"

#include <QPainter>

#include "mark_colours.h"
#include "numbers_codec.h"

void ResultGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool wrong = numbers_codec::resultCellIsWrong(text);
    paintMarkedCell(painter, option, text, wrong ? MarkColour::Wrong : MarkColour::Right);
}
