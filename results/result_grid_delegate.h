#pragma once

#include <QStyledItemDelegate>

// Paints the cells of a result grid: a cell whose text carries a mark ("/") on salmon with
// small text, every other cell (the row labels too) on light green.
class ResultGridDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
