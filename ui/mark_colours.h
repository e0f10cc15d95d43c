#pragma once

#include <QColor>
#include <QString>

class QLineEdit;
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

// Marks an answer edit right or wrong: black text on the mark colour, no frame. The colour is
// carried by the edit's own style sheet, which every style and skin paints (a palette alone is
// dropped by a style sheet or by a style that draws its own panel); the palette's Base
// follows too, for readers of the palette.
void markEdit(QLineEdit* edit, MarkColour mark);
// Takes a mark away again: the edit looks as its style and skin draw it.
void unmarkEdit(QLineEdit* edit);
// A small borderless edit that shows its whole text: no frame or padding from the skin, and at
// least as high as its font needs (it keeps its top and grows down if the font is taller).
void flatEdit(QLineEdit* edit);
