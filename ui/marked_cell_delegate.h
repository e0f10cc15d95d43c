#pragma once

#include <functional>
#include <optional>

#include <QStyledItemDelegate>

#include "mark_colours.h"

// Paints the cells of an answer grid: in the mark colours where the owner says a cell is right
// or wrong, every other cell plainly and without selection highlight (digits must stay
// readable while typing). The decision comes from the discipline's codec, never from here.
// With `showCurrent`, the grid's current cell is filled in the highlight colour whatever the
// style draws: a grid typed into without a cell editor has no caret to show where the next
// key goes.
class MarkedCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using MarkOf = std::function<std::optional<MarkColour>(const QModelIndex&)>;

    MarkedCellDelegate(MarkOf markOf, QObject* parent, bool showCurrent = false);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    MarkOf m_markOf;
    bool m_showCurrent;
};
