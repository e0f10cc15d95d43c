#pragma once

#include <functional>
#include <optional>

#include <QStyledItemDelegate>

#include "mark_colours.h"

// Paints the cells of an answer grid: in the mark colours where the owner says a cell is right
// or wrong, every other cell plainly and without selection highlight (digits must stay
// readable while typing). The decision comes from the discipline's codec, never from here.
class MarkedCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using MarkOf = std::function<std::optional<MarkColour>(const QModelIndex&)>;

    MarkedCellDelegate(MarkOf markOf, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    MarkOf m_markOf;
};
