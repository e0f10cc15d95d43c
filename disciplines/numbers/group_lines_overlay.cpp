#include "group_lines_overlay.h"

#include <QEvent>
#include <QPainter>

GroupLinesOverlay::GroupLinesOverlay(QWidget* viewport) : QWidget(viewport)
{
    setObjectName(QStringLiteral("groupLines"));
    setAccessibleName(QStringLiteral("分组线"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(viewport->size());
    viewport->installEventFilter(this);
}

void GroupLinesOverlay::setLines(bool on, int step, int count)
{
    m_on = on;
    m_step = step;
    m_count = count;
    raise();
    update();
}

bool GroupLinesOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        resize(parentWidget()->size());
    return false;
}

void GroupLinesOverlay::paintEvent(QPaintEvent*)
{
    if (!m_on)
        return;
    QPainter p(this);
    p.setPen(Qt::black);
    for (int i = 1; i <= m_count; ++i)
        p.drawLine(m_step * i, 0, m_step * i, 800);
}
