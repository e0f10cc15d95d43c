/*
 * A widget that paints its picture stretched over its whole area with smooth scaling; setPicture
 * stores the picture and schedules a repaint.
 */
#include "card_image.h"

#include <QPainter>

CardImage::CardImage(const QString& name, const QString& accessible, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(accessible);
    // Mouse tracking lets moves without a pressed button reach the windows' event filters.
    setMouseTracking(true);
}

void CardImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void CardImage::paintEvent(QPaintEvent*)
{
    // A null picture leaves the widget unpainted.
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_picture);
}
