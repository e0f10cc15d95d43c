#pragma once

#include <functional>
#include <optional>

#include <QStyledItemDelegate>

#include "mark_colours.h"

// Paints the cells of a digit answer grid: without selection highlight, and in the mark
// colours where the window says a cell is right or wrong (after submission).
class DigitGridDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using MarkOf = std::function<std::optional<MarkColour>(const QModelIndex&)>;

    DigitGridDelegate(MarkOf markOf, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    MarkOf m_markOf;
};
