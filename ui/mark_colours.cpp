#include "mark_colours.h"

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
    painter->drawText(r.adjusted(mark == MarkColour::Right ? 2 : 0, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}
