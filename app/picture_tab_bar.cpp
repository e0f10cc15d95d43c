/*
 * A tab bar that paints every tab itself at a fixed size from a per-index pair of pictures, with a
 * hover overlay and a caption. Pictures come either as pixmaps or as file names; each paint first
 * reads and clears any pending files, so loading waits for the first paint. Mouse moves track the
 * hovered tab and leaving the bar clears it, and each change repaints. Under a dark window colour
 * the pictures are tinted and the captions switch to light colours.
 */
#include "picture_tab_bar.h"

#include <utility>

#include <QMouseEvent>
#include <QPainter>

PictureTabBar::PictureTabBar(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("PictureTabBar"));
    setAccessibleName(QStringLiteral("对战项目选项卡"));
    // Mouse tracking delivers moves without a pressed button, which the hover picture needs.
    setMouseTracking(true);
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
}

void PictureTabBar::setPictures(int index, const QPixmap& normal, const QPixmap& pressed)
{
    if (index < 0)
        return;
    // Growing the list lets pictures be set in any order; skipped indices get empty entries, which
    // paint as plain rounded tabs.
    if (m_pictures.size() <= index)
        m_pictures.resize(index + 1);
    m_pictures[index] = Pictures{normal, pressed, QString(), QString()};
    update();
}

void PictureTabBar::setPictureFiles(int index, const QString& normal, const QString& pressed)
{
    if (index < 0)
        return;
    if (m_pictures.size() <= index)
        m_pictures.resize(index + 1);
    // Setting files drops any pixmaps given earlier, so the next paint uses the files.
    m_pictures[index] = Pictures{QPixmap(), QPixmap(), normal, pressed};
    update();
}

void PictureTabBar::readPictureFiles()
{
    for (Pictures& p : m_pictures) {
        if (!p.normalFile.isEmpty())
            p.normal = QPixmap(std::exchange(p.normalFile, QString()));
        if (!p.pressedFile.isEmpty())
            p.pressed = QPixmap(std::exchange(p.pressedFile, QString()));
    }
    if (!m_hotFile.isEmpty())
        m_hot = QPixmap(std::exchange(m_hotFile, QString()));
}

QSize PictureTabBar::tabSizeHint(int) const
{
    return QSize(tabWidth, tabHeight);
}

QSize PictureTabBar::minimumTabSizeHint(int) const
{
    return QSize(tabWidth, tabHeight);
}

namespace {

// What the pictures are multiplied by under a dark skin.
constexpr QColor darkNormalTint(88, 102, 126);
constexpr QColor darkPressedTint(170, 112, 70);

// The picture multiplied by a colour, its transparency kept: the tab faces of a dark skin.
QPixmap tinted(const QPixmap& picture, const QColor& tint)
{
    QPixmap out = picture;
    QPainter p(&out);
    // Multiply darkens the whole copy by the tint, transparent pixels included; DestinationIn with
    // the original then restores the original alpha.
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(out.rect(), tint);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(0, 0, picture);
    return out;
}

} // namespace

void PictureTabBar::paintEvent(QPaintEvent*)
{
    readPictureFiles();
    // The tabs follow the skin: under a dark window colour the light pictures are darkened
    // (the pressed one keeps its warm tone) and the captions turn light.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont captionFont = font();
    captionFont.setPixelSize(12);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        // Tabs scrolled outside the bar's area are skipped.
        if (!r.intersects(rect()))
            continue;
        const bool pressed = i == currentIndex();
        const Pictures pics = i < m_pictures.size() ? m_pictures[i] : Pictures{};
        const QPixmap& picture = pressed ? pics.pressed : pics.normal;
        if (!picture.isNull()) {
            p.drawPixmap(r, dark ? tinted(picture, pressed ? darkPressedTint : darkNormalTint) : picture);
        } else {
            // Without the picture files the tab still reads as a tab.
            p.setPen(dark ? QColor(82, 98, 122) : QColor(127, 156, 198));
            if (dark)
                p.setBrush(pressed ? QColor(150, 92, 44) : QColor(58, 70, 88));
            else
                p.setBrush(pressed ? QColor(255, 214, 140) : QColor(226, 236, 250));
            p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
        }
        if (i == m_hovered && !pressed && !m_hot.isNull())
            p.drawPixmap(r, m_hot);
        p.setFont(captionFont);
        if (dark)
            p.setPen(pressed ? QColor(255, 214, 170) : QColor(222, 231, 244));
        else
            p.setPen(pressed ? QColor(120, 40, 0) : QColor(20, 48, 85));
        // The caption strip runs from 22 to 2 pixels above the tab's bottom edge, over the lower
        // part of the picture.
        p.drawText(QRect(r.left(), r.bottom() - 22, r.width(), 20), Qt::AlignCenter, tabText(i));
    }
}

void PictureTabBar::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = tabAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    QTabBar::mouseMoveEvent(event);
}

void PictureTabBar::leaveEvent(QEvent* event)
{
    m_hovered = -1;
    update();
    QTabBar::leaveEvent(event);
}
