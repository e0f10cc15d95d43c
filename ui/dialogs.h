#pragma once

#include <functional>

#include <QString>

#include "dialog_service.h"

class QDialog;

// The real dialogs of the program behind DialogService: the notification dialog
// (TForm_Showmessage, one at a time), the information box, the yes/no question box and the
// toolkit's standard message box. All are modal.
//
// Tests observe every box once it is shown and modal, read its text and close or answer it:
//   dialogs.setObserver([](WidgetDialogs::Kind kind, const QString& text, QDialog* box) {
//       ... box->done(WidgetDialogs::Yes) / box->reject() ...
//   });
class WidgetDialogs : public DialogService
{
public:
    enum class Kind { Notification, Information, Question, Standard };
    // Results a question box returns through QDialog::done().
    static constexpr int Yes = 1;
    static constexpr int No = 0;

    using Observer = std::function<void(Kind kind, const QString& text, QDialog* box)>;

    void setObserver(Observer observer) { m_observer = std::move(observer); }

    void notify(const QString& text) override;
    void inform(const QString& text) override;
    bool ask(const QString& text) override;
    void standardBox(const QString& text) override;

    // The notification dialog that is open right now, if any.
    static QDialog* openNotification();

private:
    int run(Kind kind, const QString& text, QDialog* box);

    Observer m_observer;
};
