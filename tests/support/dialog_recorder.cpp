/*
 * Captures every box the program shows by installing an observing WidgetDialogs as the
 * DialogService for the recorder's lifetime. The observer logs kind and text first, so an entry
 * exists even with auto-close off. Questions are then finished with Yes or No from setAnswer, and
 * other boxes are accepted.
 */
#include "dialog_recorder.h"

#include <QDialog>
#include <QStringList>

DialogRecorder::DialogRecorder()
{
    m_previous = DialogService::current();
    m_dialogs.setObserver([this](WidgetDialogs::Kind kind, const QString& text, QDialog* box) {
        m_entries.append(Entry{kind, text});
        if (!m_autoClose)
            return;
        if (kind == WidgetDialogs::Kind::Question)
            box->done(m_answerYes ? WidgetDialogs::Yes : WidgetDialogs::No);
        else
            box->accept();
    });
    DialogService::install(&m_dialogs);
}

DialogRecorder::~DialogRecorder()
{
    // If some other service was installed after this one, it is left in place rather than
    // replaced.
    if (DialogService::current() == &m_dialogs)
        DialogService::install(m_previous);
}

QStringList DialogRecorder::texts() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.text;
    return out;
}

QStringList DialogRecorder::texts(WidgetDialogs::Kind kind) const
{
    QStringList out;
    for (const Entry& e : m_entries) {
        if (e.kind == kind)
            out << e.text;
    }
    return out;
}

QString DialogRecorder::kindName(WidgetDialogs::Kind kind)
{
    switch (kind) {
    case WidgetDialogs::Kind::Notification:
        return QStringLiteral("notification");
    case WidgetDialogs::Kind::Information:
        return QStringLiteral("information");
    case WidgetDialogs::Kind::Question:
        return QStringLiteral("question");
    case WidgetDialogs::Kind::Standard:
        return QStringLiteral("standard");
    }
    // Reached only for a value outside the four listed kinds; it gives an empty name.
    return QString();
}
