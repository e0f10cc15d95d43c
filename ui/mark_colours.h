#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

// The colours of a marked answer, shared by every grid and edit that shows one.
enum class MarkColour
{
    Right,
    Wrong
};

// Light green and salmon; the text of a wrong mark is drawn in an 8-point font.
inline QColor markRightColour()
{
    return QColor(144, 238, 144);
}
inline QColor markWrongColour()
{
    return QColor(250, 128, 114);
}
constexpr int kMarkWrongPointSize = 8;

// Fills the cell and draws its text in black: right in the view's font 2 px in, wrong in
// an 8-point font.
void paintMarkedCell(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, MarkColour mark);
