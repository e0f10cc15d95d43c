#include "marked_cell_delegate.h"

#include <QAbstractItemView>
#include <QPainter>

MarkedCellDelegate::MarkedCellDelegate(MarkOf markOf, QObject* parent, bool showCurrent)
    : QStyledItemDelegate(parent), m_markOf(std::move(markOf)), m_showCurrent(showCurrent)
{
}

void MarkedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const std::optional<MarkColour> mark = m_markOf(index)) {
        paintMarkedCell(painter, option, index.data(Qt::DisplayRole).toString(), *mark);
        return;
    }
    // No selection highlight (some styles fill the selected cell before the delegate paints):
    // the digits must stay readable while typing. Only the current cell, when asked for, is
    // filled, its text in the highlighted-text colour.
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool current = m_showCurrent && view && view->currentIndex() == index;
    if (m_showCurrent) {
        painter->fillRect(option.rect,
                          current ? option.palette.brush(QPalette::Highlight) : option.palette.brush(QPalette::Base));
    }
    plain.palette.setColor(QPalette::Text,
                           current ? option.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
    QStyledItemDelegate::paint(painter, plain, index);
}
