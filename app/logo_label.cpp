/*
 * A clickable logo label whose picture is painted in code rather than read from a file, and whose
 * left click opens the web site's root address in the system browser. The constructor connects the
 * clicked signal to that browser call. showEvent fills the pixmap only while none is set, so
 * painting waits for the first showing. mouseReleaseEvent emits clicked and then passes the event
 * on to QLabel.
 */
#include "logo_label.h"

#include <QDesktopServices>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "server_access.h"

namespace {

QPixmap logoPicture()
{
    // The canvas matches the label's fixed 161 × 59 size and starts transparent, so only the
    // rounded rectangle and the text cover it.
    QPixmap p(161, 59);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 59);
    fill.setColorAt(0, QColor(0x4a, 0x9a, 0xf5));
    fill.setColorAt(1, QColor(0x1f, 0x5f, 0xb8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(2, 6, 157, 47), 10, 10);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 6, 161, 30), Qt::AlignCenter, QStringLiteral("Kelvra"));
    font.setPixelSize(11);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 33, 161, 18), Qt::AlignCenter, QStringLiteral("在线记忆对战平台"));
    return p;
}

} // namespace

LogoLabel::LogoLabel(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("img1"));
    setAccessibleName(QStringLiteral("Kelvra官网"));
    setToolTip(QStringLiteral("打开Kelvra官网"));
    setFixedSize(161, 59);
    setCursor(Qt::PointingHandCursor);
    connect(this, &LogoLabel::clicked, this, [] { QDesktopServices::openUrl(siteUrl()); });
}

QUrl LogoLabel::siteUrl()
{
    return QUrl(TMyFun::webUrl(QStringLiteral("/")));
}

void LogoLabel::showEvent(QShowEvent* event)
{
    // Drawn when the main window first shows, after the login: the picture's bold Chinese face
    // is not read before the login window.
    if (pixmap().isNull())
        setPixmap(logoPicture());
    QLabel::showEvent(event);
}

void LogoLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Testing the release point means a press inside that is released outside the label is not a
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
