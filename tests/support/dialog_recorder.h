#pragma once

#include <QList>
#include <QString>

#include "dialogs.h"

// Records every box the program shows and answers it, for widget tests.
//
// Installs its own WidgetDialogs as the program's DialogService (the previous service comes
// back on destruction). Notifications, information boxes and standard boxes are closed at
// once; questions are answered with answer() (default No). With setAutoClose(false) boxes stay
// open until the test closes them (WidgetDialogs::openNotification(), QApplication::activeModalWidget()).
//
//   DialogRecorder dialogs;
//   dialogs.setAnswer(true);                        // accept the next questions
//   window.ButtonStart->click();
//   QTRY_COMPARE(dialogs.count(), 1);
//   QCOMPARE(dialogs.last().text, QStringLiteral("没有登录或连接错误！"));
class DialogRecorder
{
public:
    struct Entry
    {
        WidgetDialogs::Kind kind;
        QString text;
    };

    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void setAnswer(bool yes) { m_answerYes = yes; }
    bool answer() const { return m_answerYes; }
    void setAutoClose(bool on) { m_autoClose = on; }

    const QList<Entry>& entries() const { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }
    Entry last() const
    {
        return m_entries.isEmpty() ? Entry{WidgetDialogs::Kind::Standard, QString()} : m_entries.last();
    }
    QStringList texts() const;
    QStringList texts(WidgetDialogs::Kind kind) const;
    void clear() { m_entries.clear(); }

    WidgetDialogs& dialogs() { return m_dialogs; }

    static QString kindName(WidgetDialogs::Kind kind);

private:
    WidgetDialogs m_dialogs;
    DialogService* m_previous = nullptr;
    QList<Entry> m_entries;
    bool m_answerYes = false;
    bool m_autoClose = true;
};
