/*
 * Draws the check marks onto card pictures and paints the position marker. marked picks right or
 * wrong through cards_codec::isRight. markedRight draws a one-pixel frame. markedWrong draws the
 * two-line cross, a frame, and the correct card over the lower part. markerPicture paints its card
 * shape from scratch.
 */
#include "card_marks.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "cards_codec.h"
#include "mark_colours.h"

namespace card_marks {

namespace {

QImage drawable(const QImage& picture)
{
    // Converts the picture to RGB32 so QPainter can paint on it, leaving the caller's picture
    // unmarked.
    return picture.convertToFormat(QImage::Format_RGB32);
}

void frame(QPainter& p, const QImage& image, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    // The last column and row are width - 1 and height - 1, so the one-pixel frame lies on the
    // picture's edge pixels.
    p.drawRect(0, 0, image.width() - 1, image.height() - 1);
}

} // namespace

Cross answerCross()
{
    return {QLine(3, 40, 12, 50), QLine(3, 50, 12, 40)};
}

Cross resultCross()
{
    // Each line ends one pixel further than in answerCross.
    return {QLine(3, 40, 12, 51), QLine(3, 50, 12, 39)};
}

QImage markedRight(const QImage& picture)
{
    QImage image = drawable(picture);
    QPainter p(&image);
    frame(p, image, markRightColour());
    return image;
}

QImage markedWrong(const QImage& picture, const QImage& correct, const Cross& cross)
{
    QImage image = drawable(picture);
    QPainter p(&image);
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(cross.first);
    p.drawLine(cross.second);
    frame(p, image, markWrongColour());
    if (!correct.isNull()) {
        // The rectangle (0,0)-(400,400) of the correct card stretched onto (0,55)-(400,400):
        // as much of it as the correct picture has, scaled by the same factors.
        const int sw = std::min(400, correct.width());
        const int sh = std::min(400, correct.height());
        const QRectF target(0, kCorrectTop, sw, sh * (400.0 - kCorrectTop) / 400.0);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, correct, QRectF(0, 0, sw, sh));
    }
    return image;
}

QImage marked(const QImage& picture, const QString& placed, const QString& correct, const QString& folder,
              const Cross& cross)
{
    if (cards_codec::isRight(placed, correct))
        return markedRight(picture);
    QImage correctPicture;
    // Only a card code loads a correct picture; otherwise it stays null and no overlay is drawn.
    if (cards_codec::isCardCode(correct))
        correctPicture = QImage(folder + correct + QStringLiteral(".jpg"), "JPG");
    return markedWrong(picture, correctPicture, cross);
}

QImage markerPicture()
{
    QImage image(150, 210, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 210);
    gradient.setColorAt(0, QColor(240, 240, 110));
    gradient.setColorAt(1, QColor(120, 200, 70));
    QPainterPath card;
    // The half-pixel offset puts the one-pixel edge on pixel centres, so it stays sharp under
    // antialiasing.
    card.addRoundedRect(QRectF(0.5, 0.5, 149, 209), 14, 14);
    p.fillPath(card, gradient);
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(card);
    return image;
}

} // namespace card_marks
