/*
 * Paints black vertical lines on a transparent child of a grid's viewport, one after each group of
 * m_digits cells up to m_count, keeping its size in step with the viewport through an event
 * filter.
 */
#include "group_lines_overlay.h"

#include <QEvent>
#include <QPainter>
#include <QTableView>

GroupLinesOverlay::GroupLinesOverlay(QTableView* grid) : QWidget(grid->viewport()), m_grid(grid)
{
    setObjectName(QStringLiteral("groupLines"));
    setAccessibleName(QStringLiteral("分组线"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(grid->viewport()->size());
    grid->viewport()->installEventFilter(this);
}

void GroupLinesOverlay::setLines(bool on, int digits, int count)
{
    m_on = on;
    m_digits = digits;
    m_count = count;
    raise();
    update();
}

QList<int> GroupLinesOverlay::lineXs() const
{
    QList<int> xs;
    if (!m_on || m_digits <= 0)
        return xs;
    for (int i = 1; i <= m_count; ++i) {
        // For digits 4, lines follow cells 3, 7, 11 and so on; x is the cell's last pixel column,
        // e.g. 79 for a 20 px cell at 60.
        const int last = i * m_digits - 1; // the group's last cell
        if (last >= m_grid->model()->columnCount())
            break;
        xs << m_grid->columnViewportPosition(last) + m_grid->columnWidth(last) - 1;
    }
    return xs;
}

bool GroupLinesOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        resize(parentWidget()->size());
    // Returning false leaves the resize to the viewport as well.
    return false;
}

void GroupLinesOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    for (const int x : lineXs())
        p.drawLine(x, 0, x, 800);
}
