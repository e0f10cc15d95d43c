/*
 * Builds the notification dialog: a 302 by 200 window holding a bold heading, a word-wrapped
 * message label and a flat button that opens the support address from ClientSettings. setMessage
 * puts the text into the label and its accessible name, and message reads the label text back.
 * Every time the dialog is shown, FormShow runs after the base show handler. It places the window
 * centred across the screen and a third of the way down, and sets the message width.
 */
#include "form_showmessage.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "client_settings.h"
#include "look.h"

// CustomizeWindowHint with only the title and close hints leaves the window without the other
// default buttons.
TForm_Showmessage::TForm_Showmessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Form_Showmessage"));
    setWindowTitle(QStringLiteral("----Kelvra记忆在线对战----"));
    setAccessibleName(windowTitle());
    // Long messages wrap inside the fixed area instead of growing the window.
    setFixedSize(302, 200);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("RzPanel1"));
    panel->setGeometry(0, 0, 302, 200);
    panel->setAccessibleName(QStringLiteral("提示面板"));

    // The heading sits at (15, 32); adjustSize fits the label to its text.
    headingLabel = new QLabel(QStringLiteral("Sorry:"), panel);
    headingLabel->setObjectName(QStringLiteral("RzLabel1"));
    headingLabel->setAccessibleName(headingLabel->text());
    QFont heading = headingLabel->font();
    heading.setBold(true);
    heading.setPixelSize(16);
    headingLabel->setFont(heading);
    headingLabel->setStyleSheet(QStringLiteral("color: #ff00ff; background: transparent;"));
    headingLabel->move(15, 32);
    headingLabel->adjustSize();

    RzLabel2 = new QLabel(panel);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    // The message box is 194 by 112 at (55, 57). Plain text shows any markup in a message
    // literally, and the mouse can select the text.
    RzLabel2->setGeometry(55, 57, 194, 112);
    RzLabel2->setWordWrap(true);
    RzLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RzLabel2->setTextFormat(Qt::PlainText);
    RzLabel2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont lishu(kelvra::look::lishuFamily());
    lishu.setPixelSize(16);
    RzLabel2->setFont(lishu);
    RzLabel2->setStyleSheet(QStringLiteral("color: #008000; background: transparent;"));

    // A flat button drawn as a link: it takes the keyboard focus and a click like any control.
    const ClientSettings& settings = ClientSettings::current();
    // Caption and accessible name are both the support caption; the tooltip shows the address.
    RzURLLabel1 = new QPushButton(settings.supportCaption, panel);
    RzURLLabel1->setObjectName(QStringLiteral("RzURLLabel1"));
    RzURLLabel1->setAccessibleName(settings.supportCaption);
    RzURLLabel1->setToolTip(settings.supportAddress());
    RzURLLabel1->setFlat(true);
    // Without autoDefault, this button does not become the dialog's default button, so Enter does
    // not open the link.
    RzURLLabel1->setAutoDefault(false);
    RzURLLabel1->setCursor(Qt::PointingHandCursor);
    RzURLLabel1->setStyleSheet(
        QStringLiteral("QPushButton { color: #0000ff; font-weight: bold; text-decoration: underline;"
                       " border: none; background: transparent; padding: 0; }"));
    RzURLLabel1->move(223, 170);
    RzURLLabel1->adjustSize();
    // The address is read once and copied into the click handler, so a later change to the
    // settings does not reach this dialog.
    const QString address = settings.supportAddress();
    connect(RzURLLabel1, &QPushButton::clicked, this, [address] { QDesktopServices::openUrl(QUrl(address)); });
}

void TForm_Showmessage::setMessage(const QString& text)
{
    RzLabel2->setText(text);
    // The accessible name follows the message so that a screen reader reads the message itself.
    RzLabel2->setAccessibleName(text);
}

QString TForm_Showmessage::message() const
{
    return RzLabel2->text();
}

void TForm_Showmessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm_Showmessage::FormShow()
{
    // Centred horizontally, at a third of the screen height.
    if (const QScreen* s = screen()) {
        const QRect area = s->geometry();
        const QSize outer = frameGeometry().size();
        // For a 1920 by 1080 screen and a 310 by 230 frame, the window goes to x = 1610 / 2 = 805
        // and y = 850 / 3 = 283. The full screen geometry is used, not the available area.
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 3);
    }
    // The width becomes 200 and the height is kept. This replaces the constructor's 194 on each
    // show.
    RzLabel2->resize(200, RzLabel2->height());
}
