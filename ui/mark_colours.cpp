/*
 * Draws and styles answers marked right or wrong: a painter for grid cells, and helpers that
 * colour, clear or flatten a line edit. paintMarkedCell saves and restores the painter, so its
 * fill, font and pen never leak into the caller's later painting. markEdit and unmarkEdit are a
 * pair, and the second clears both the style sheet and the palette the first sets.
 */
#include "mark_colours.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>

void paintMarkedCell(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, MarkColour mark)
{
    painter->save();
    const QRect r = option.rect;
    painter->fillRect(r, mark == MarkColour::Right ? markRightColour() : markWrongColour());
    QFont font = option.font;
    if (mark == MarkColour::Wrong)
        font.setPointSize(kMarkWrongPointSize);
    painter->setFont(font);
    painter->setPen(Qt::black);
    // Right text is inset 2 px from the left edge, wrong text is not; both start 2 px below the
    // top of the cell.
    painter->drawText(r.adjusted(mark == MarkColour::Right ? 2 : 0, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}

namespace {

const char* const kFlatSheet = "QLineEdit { border: none; border-radius: 0px; padding: 0px; margin: 0px; }";

} // namespace

void markEdit(QLineEdit* edit, MarkColour mark)
{
    const QColor colour = mark == MarkColour::Right ? markRightColour() : markWrongColour();
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Text, Qt::black);
    edit->setPalette(p);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; border-radius: 0px; padding: 0px; margin: 0px; color: black; "
                       "background-color: %1; }")
            .arg(colour.name()));
}

void unmarkEdit(QLineEdit* edit)
{
    // An empty palette is set after the sheet is cleared, so the edit falls back to the colours it
    // inherits rather than keeping the mark colour in Base.
    edit->setStyleSheet(QString());
    edit->setPalette(QPalette());
}

void flatEdit(QLineEdit* edit)
{
    edit->setFrame(false);
    edit->setStyleSheet(QString::fromLatin1(kFlatSheet));
    // The line edit keeps one pixel above and below its text.
    const int needed = edit->fontMetrics().height() + 2;
    // The edit only grows. For example, a font 15 px high needs 17 px, so a 14 px edit becomes 17
    // px while a 20 px edit stays as it is; resize keeps the width and top-left corner.
    if (edit->height() < needed)
        edit->resize(edit->width(), needed);
}
