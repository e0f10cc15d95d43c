#include "dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "form_showmessage.h"
#include "message_box.h"

namespace {
// The notification dialog being shown, if any (the program-wide reference).
QPointer<TForm_Showmessage> s_openNotification;
} // namespace

QDialog* WidgetDialogs::openNotification()
{
    return s_openNotification.data();
}

int WidgetDialogs::run(Kind kind, const QString& text, QDialog* box)
{
    box->setWindowModality(Qt::ApplicationModal);
    if (m_observer) {
        // Runs inside exec(), once the box is shown and modal.
        Observer observer = m_observer;
        QTimer::singleShot(0, box, [observer, kind, text, box] { observer(kind, text, box); });
    }
    return box->exec();
}

void WidgetDialogs::notify(const QString& text)
{
    // A timer or a background wait may reach here while a notification is shown: drop the message.
    if (s_openNotification)
        return;
    auto* box = new TForm_Showmessage(QApplication::activeWindow());
    box->setMessage(text);
    s_openNotification = box;
    run(Kind::Notification, text, box);
    s_openNotification = nullptr;
    delete box;
}

void WidgetDialogs::inform(const QString& text)
{
    SkinMessageBox box(SkinMessageBox::Type::Information, text, QApplication::activeWindow());
    run(Kind::Information, text, &box);
}

bool WidgetDialogs::ask(const QString& text)
{
    SkinMessageBox box(SkinMessageBox::Type::Question, text, QApplication::activeWindow());
    return run(Kind::Question, text, &box) == Yes;
}

void WidgetDialogs::standardBox(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kelvra在线对战平台"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("StandardBox"));
    box.setAccessibleName(text);
    box.setTextFormat(Qt::PlainText);
    run(Kind::Standard, text, &box);
}
