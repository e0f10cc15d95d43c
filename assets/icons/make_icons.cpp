// Draws the application icon's PNG sizes; the same picture as kelvra.svg. Run by
// make-icons.sh when the icon changes; the PNGs are kept in the repository.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Draws on a 256-unit canvas: a rounded tile with a vertical gradient, two rounded cards tilted 14
// degrees either way, and over them a white disc with a navy ring, two strokes and a hub.
void drawIcon(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 8, 0, 248);
    tile.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
    tile.setColorAt(1, QColor(0x1d, 0x3f, 0x7a));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);

    // Turns each card about its own centre by translating there, rotating and translating back;
    // save and restore keep the transform and brush from reaching the next shape.
    const auto card = [&p](QColor colour, QPointF centre, qreal angle, QRectF rect) {
        p.save();
        p.translate(centre);
        p.rotate(angle);
        p.translate(-centre);
        p.setBrush(colour);
        p.drawRoundedRect(rect, 12, 12);
        p.restore();
    };
    // The rect spans 40..132 by 52..180, so its centre is (86, 116), the point it turns about.
    card(QColor(0xf4, 0xc5, 0x42), QPointF(86, 116), -14, QRectF(40, 52, 92, 128));
    card(QColor(0xe8, 0x55, 0x4e), QPointF(170, 116), 14, QRectF(124, 52, 92, 128));

    const QColor navy(0x1d, 0x3f, 0x7a);
    p.setBrush(Qt::white);
    p.setPen(QPen(navy, 10));
    p.drawEllipse(QPointF(128, 140), 70, 70);
    p.setPen(QPen(navy, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 140), QPointF(128, 92));
    p.setPen(QPen(QColor(0xe8, 0x55, 0x4e), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 140), QPointF(162, 158));
    p.setPen(Qt::NoPen);
    p.setBrush(navy);
    p.drawEllipse(QPointF(128, 140), 9, 9);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Scales the 256-unit drawing to the image: for 16 pixels the factor is 16/256 = 0.0625.
        p.scale(size / 256.0, size / 256.0);
        drawIcon(p);
        p.end();
        const QString dir = QStringLiteral("%1x%1").arg(size);
        out.mkpath(dir);
        // The first failed save ends the run with status 1, so no larger size gets written.
        if (!image.save(out.filePath(dir + QStringLiteral("/kelvra.png"))))
            return 1;
    }
    return 0;
}
