/*
 * Builds the skinned message box once, at construction: an icon painted at run time, the plain
 * text, and one or two centred buttons wired to end the dialog. The question box's buttons end it
 * with done(1) or done(0), and the information box's button uses accept, so exec() returns the
 * chosen button's result. The layout's fixed size constraint sizes the dialog to its contents.
 * drawIcon paints on a transparent 32 px pixmap, so no picture file is needed.
 */
#include "message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

SkinMessageBox::SkinMessageBox(Type type, const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                          Qt::WindowStaysOnTopHint)
{
    const bool question = type == Type::Question;
    setObjectName(question ? QStringLiteral("QuestionBox") : QStringLiteral("InformationBox"));
    setWindowTitle(question ? QStringLiteral("Kelvra对战平台提示") : QStringLiteral("Kelvra在线对战平台提示"));
    setAccessibleName(windowTitle());

    iconLabel = new QLabel(this);
    iconLabel->setPixmap(drawIcon(type));
    iconLabel->setAccessibleName(question ? QStringLiteral("问号图标") : QStringLiteral("确认图标"));
    iconLabel->setAlignment(Qt::AlignTop);

    textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    // Plain text format shows characters that look like markup as they are, instead of rendering
    // them as rich text.
    textLabel->setTextFormat(Qt::PlainText);
    // Wrapping is turned on only past 40 characters, so a short message stays on one line and the
    // box widens to fit it, while a longer one wraps.
    textLabel->setWordWrap(text.size() > 40);
    textLabel->setAccessibleName(text);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->addSpacing(12);
    top->addWidget(textLabel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto makeButton = [this, buttons](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        b->setMinimumWidth(75);
        buttons->addWidget(b);
        return b;
    };
    if (question) {
        yesButton = makeButton(QStringLiteral("是"), "yesButton");
        noButton = makeButton(QStringLiteral("否"), "noButton");
        yesButton->setDefault(true);
        yesButton->setFocus();
        // The results are 1 for yes and 0 for no; Esc and the close button reject the dialog, and
        // rejecting also returns 0.
        connect(yesButton, &QPushButton::clicked, this, [this] { done(1); });
        connect(noButton, &QPushButton::clicked, this, [this] { done(0); });
    } else {
        okButton = makeButton(QStringLiteral("确定"), "okButton");
        okButton->setDefault(true);
        okButton->setFocus();
        connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(16);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // A fixed size constraint pins the dialog to the layout's size hint, so it follows the text
    // and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString SkinMessageBox::text() const
{
    return textLabel->text();
}

QPixmap SkinMessageBox::drawIcon(Type type)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(type == Type::Question ? QColor(52, 120, 220) : QColor(46, 160, 67));
    // The circle is inset 1 px inside the 32 px pixmap so that its antialiased edge is not
    // clipped.
    p.drawEllipse(1, 1, 30, 30);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (type == Type::Question) {
        QPainterPath hook;
        hook.moveTo(11, 12);
        hook.cubicTo(11, 5, 22, 5, 22, 11.5);
        hook.cubicTo(22, 16, 16, 16, 16, 20);
        p.drawPath(hook);
        // A single point drawn with the 3.5 px round-capped pen makes the round dot under the
        // hook.
        p.drawPoint(QPointF(16, 25.5));
    } else {
        p.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 11)}));
    }
    return pixmap;
}
