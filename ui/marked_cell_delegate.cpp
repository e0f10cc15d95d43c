#include "marked_cell_delegate.h"

#include <QPainter>

MarkedCellDelegate::MarkedCellDelegate(MarkOf markOf, QObject* parent)
    : QStyledItemDelegate(parent), m_markOf(std::move(markOf))
{
}

void MarkedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const std::optional<MarkColour> mark = m_markOf(index)) {
        paintMarkedCell(painter, option, index.data(Qt::DisplayRole).toString(), *mark);
        return;
    }
    // The current cell is not highlighted: the digits must stay readable while typing.
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    plain.palette.setColor(QPalette::Text, Qt::black);
    QStyledItemDelegate::paint(painter, plain, index);
}
